/*
 * Decides what a screen reader is told about forms, panels, images and edit boxes. When the
 * toolkit needs an accessible interface for an object it calls RoleFor, which goes by the object's
 * C++ type and returns a wrapper, or null to leave the object to the toolkit. The wrappers hold no
 * copies: children, text, caret and selection are read from the live widget at each call. Edits go
 * back through TEdit's SetText. The factory has to be installed before the toolkit first asks
 * about an object, since it caches the interface it gets.
 */
#include "platform/controls/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QList>

#include "platform/controls/edit.h"
#include "platform/controls/form.h"
#include "platform/controls/image.h"
#include "platform/controls/panel.h"

namespace {

// A container as a screen reader sees it: a control that is never shown is no part of it, so it
// cannot be found, read or pressed by that route either.
class ShownChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Count, child and index all go by the same filtered list, so they agree: with children A
    // (hidden), B and C, the count is 2, child 0 is B and the index of C is 1. Showing A shifts
    // them all.
    int childCount() const override { return static_cast<int>(shown().size()); }

    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children[index])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? static_cast<int>(shown().indexOf(child->object())) : -1;
    }

private:
    // A child that is a window of its own, such as a dialog, is left out. isHidden asks about the
    // child's own state; isVisible would also drop every child while the container itself is off
    // the screen.
    QList<QWidget*> shown() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children())
            if (auto* child = qobject_cast<QWidget*>(object);
                child && !child->isWindow() && !child->isHidden())
                children.append(child);
        return children;
    }
};

// An edit box as a screen reader sees it: its text, its caret and its selection, and, only while
// it is editable, the means to edit it. The toolkit's own calls every line edit editable, read-only
// or not, and offers the editing whatever the box says.
class EditBoxText : public QAccessibleWidget,
                    public QAccessibleTextInterface,
                    public QAccessibleEditableTextInterface {
public:
    explicit EditBoxText(TEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = edit()->isReadOnly();
        state.editable = !state.readOnly;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? edit()->Text() : QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value)
            QAccessibleWidget::setText(t, text);
        else if (!edit()->isReadOnly())
            edit()->SetText(text);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The casts matter: each base sits at its own address in the object, and the caller takes
        // the void pointer for exactly the interface it asked for.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Reading.
    QString text(int startOffset, int endOffset) const override {
        // Offsets are half open, while the string calls take a length: 1 to 3 of "1250" is mid(1,
        // 2), "25".
        return edit()->Text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->Text().size()); }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QRect characterRect(int offset) const override { return edit()->CharacterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        // A line edit scrolls to keep its caret in view, so moving the caret does the scrolling;
        // it also drops the selection.
        edit()->setCursorPosition(startIndex);
    }
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // The zeros set above stand here, because the toolkit gives -1 as the start when nothing
        // is selected.
        if (index != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    void addSelection(int startOffset, int endOffset) override {
        // The box has a single selection, at index 0, so adding one replaces it.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int index) override {
        if (index == 0) edit()->deselect();
    }
    void setSelection(int index, int startOffset, int endOffset) override {
        if (index == 0) edit()->setSelection(startOffset, endOffset - startOffset);
    }

    // Editing, offered while the box is editable alone.
    void insertText(int offset, const QString& text) override {
        // The three edits rebuild the whole text and do not test the read-only flag themselves:
        // interface_cast does, before handing out this interface. Inserting "0" at 1 turns "25"
        // into "205".
        edit()->SetText(edit()->Text().insert(offset, text));
    }
    void deleteText(int startOffset, int endOffset) override {
        edit()->SetText(edit()->Text().remove(startOffset, endOffset - startOffset));
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->SetText(edit()->Text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // Holds because the constructor accepts nothing but a TEdit.
    TEdit* edit() const { return static_cast<TEdit*>(widget()); }
};

QAccessibleInterface* RoleFor(const QString& /*className*/, QObject* object) {
    // Our widgets carry no meta-object of their own, so they are told apart by their type.
    if (auto* form = dynamic_cast<TForm*>(object))
        return new ShownChildren(form, QAccessible::Window);
    if (auto* panel = dynamic_cast<TPanel*>(object))
        return new ShownChildren(panel, QAccessible::Pane);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    if (auto* edit = dynamic_cast<TEdit*>(object)) return new EditBoxText(edit);
    // Null passes the object on to the toolkit's other factories, which is how buttons and labels
    // keep their standard roles.
    return nullptr;
}

}  // namespace

void RegisterAccessibleRoles() {
    // Each form's constructor calls this; the static's initialiser runs on the first call alone.
    static const bool registered = [] {
        QAccessible::installFactory(RoleFor);
        return true;
    }();
    (void)registered;
}
