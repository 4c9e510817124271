#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/controls/visible_property.h"

// A plain panel: button-face background, a one-pixel raised outer edge and an optional caption
// drawn in the middle. Children sit inside the edge.
class TPanel : public QWidget {
public:
    explicit TPanel(QWidget* parent, const QString& caption = {});

    TVisibleProperty Visible{*this};

    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString caption_;
    QSize captionSize_;  // measured once per font: laying the caption out is the dear part
};
