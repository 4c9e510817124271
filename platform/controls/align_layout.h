#pragma once

#include <QLayout>
#include <utility>
#include <vector>

enum TAlign { alBottom, alRight, alClient };

// Docks children to their parent's edges: a bottom child keeps its height, a right one its width,
// and the client child takes whatever is left. Children without an alignment are not added here
// and keep their own geometry.
class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent);
    ~TAlignLayout() override;

    void addWidget(QWidget* widget, TAlign align);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override { return {0, 0}; }
    void setGeometry(const QRect& rect) override;

private:
    std::vector<std::pair<QLayoutItem*, TAlign>> items_;
};
