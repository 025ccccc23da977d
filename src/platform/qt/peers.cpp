/*
 * Ties each control of a form to one Qt widget and carries state both ways. createPeer() picks the
 * widget and the Peer subclass by the control's kind. From model to widget, sync() blocks the
 * widget's signals, sets place, visibility, colours, font and pointer, then calls the subclass's
 * syncContent(), which mostly writes only what differs. From widget to model, signals and
 * eventFilter() turn user input into closures that deliver() hands to the platform. Text
 * selections are the exception: they are written straight into the text box, with no event.
 */
#include "platform/qt/peers.h"

#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace velkaro {

namespace {

// Rounds to the nearest pixel: 100 twips are 6.67 and give 7. Positions and sizes are rounded
// separately, so Left 7 and Width 7 both give 0, though their sum of 14 gives 1.
int pixels(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

// The control as the class its kind promises.
template <typename C>
C& as(Control& control)
{
    // A mismatch throws instead of giving null, so callers can bind the result to a reference
    // without a check.
    auto* typed = dynamic_cast<C*>(&control);
    if (!typed)
        throw std::logic_error(control.displayName() + ": control class does not match its kind");
    return *typed;
}

QColor toQColor(Colour c) { return QColor(c.r, c.g, c.b); }

// The key codes the handlers compare with: Space, Esc and Enter, the arrow keys (with
// Shift), and the printable keys as their ASCII codes (letters upper case). Other keys
// raise nothing.
int keyCode(const QKeyEvent& event)
{
    // Shift is added to the arrow keys only; Escape and Enter give the same code with or without
    // it.
    const int shift = event.modifiers() & Qt::ShiftModifier ? keys::shift : 0;
    switch (event.key()) {
    case Qt::Key_Escape:
        return keys::escape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return keys::enter;
    case Qt::Key_Left:
        return keys::left + shift;
    case Qt::Key_Up:
        return keys::up + shift;
    case Qt::Key_Right:
        return keys::right + shift;
    case Qt::Key_Down:
        return keys::down + shift;
    default:
        // Qt's codes below 128 are ASCII, with letters in upper case whatever Shift says. Function
        // keys, Tab and the like lie far above and become 0, which the caller takes as no key.
        return event.key() < 128 ? event.key() : 0;
    }
}

// Multi-line text boxes hold CR LF line ends in the core and LF in the widget.
QString toWidgetText(const std::string& text)
{
    return fromCp1252(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string fromWidgetText(const QString& text)
{
    // replace() changes the string it is called on, so it works on a copy of the const argument.
    return toCp1252(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// Character position in the widget for a byte position in the core text, and back.
int toWidgetPosition(const std::string& text, int position)
{
    // Counts every byte except the CR of a CR LF pair. In "ab\r\ncd" the c is at byte 4 and a, b
    // and LF are counted before it, so the widget position is 3. A position past the end stops at
    // the end of the text. This relies on code page 1252 having one byte per character.
    int widgetPosition = 0;
    for (int i = 0; i < position && i < static_cast<int>(text.size()); ++i)
        if (!(text[static_cast<size_t>(i)] == '\r' && i + 1 < static_cast<int>(text.size())
              && text[static_cast<size_t>(i) + 1] == '\n'))
            ++widgetPosition;
    return widgetPosition;
}

int fromWidgetPosition(const std::string& text, int widgetPosition)
{
    // Takes one step per widget character, two bytes wide over a CR LF. Widget position 3 in
    // "ab\r\ncd" goes 0, 1, 2, 4 and lands on the c. Positions past the end give the text's size.
    int position = 0;
    for (int seen = 0; seen < widgetPosition && position < static_cast<int>(text.size()); ++seen)
        position += text.compare(static_cast<size_t>(position), 2, "\r\n") == 0 ? 2 : 1;
    return position;
}

// ---------------------------------------------------------------------------------
// Widgets of our own for the controls that Qt has no widget for.

class ImageWidget : public QWidget {
public:
    using QWidget::QWidget;

    // Leaves early when nothing changed, so that a sync does not repaint every picture. The new
    // picture is not rendered here but at the next paint.
    void setPicture(const std::string& name, bool stretch, bool border)
    {
        if (name == name_ && stretch == stretch_ && border == border_)
            return;
        name_ = name;
        stretch_ = stretch;
        border_ = border;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!name_.empty()) {
            // Without stretching the size stays invalid, here and in the cache, so resizing the
            // widget does not render the picture again.
            const QSize size = stretch_ ? this->size() : QSize();
            const qreal ratio = devicePixelRatioF();
            // Rendering is repeated only for another name, size or pixel ratio. A repaint for the
            // focus frame alone reuses the image.
            if (rendered_.name != name_ || rendered_.size != size || rendered_.ratio != ratio)
                rendered_ = {name_, size, ratio, renderPicture(name_, size, ratio)};
            painter.drawImage(QPointF(0, 0), rendered_.image);
        }
        if (border_) {
            painter.setPen(Qt::black);
            // A one pixel pen draws a rectangle's right and bottom edges one pixel beyond its
            // size. A widget 100 pixels wide needs a width of 99 to have its right edge in column
            // 99.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
    // The focus frame comes and goes.
    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    std::string name_;
    bool stretch_ = false;
    bool border_ = false;
    // The last rendered image with the inputs it was made from. The four are replaced together, or
    // the comparison in paintEvent() would accept a stale image.
    struct {
        std::string name;
        QSize size;
        qreal ratio = 0;
        QImage image;
    } rendered_;
};

class PanelWidget : public QWidget {
public:
    // The attribute tells Qt not to erase the background before a paint, which avoids flicker
    // while the court is redrawn. In return paintEvent() has to cover every pixel of the region it
    // is asked for.
    explicit PanelWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    void setLook(QColor back, bool border)
    {
        if (back == back_ && border == border_)
            return;
        back_ = back;
        border_ = border;
        update();
    }
    // Keeps the canvas's address, not a copy, and reads its image at each paint. The canvas
    // therefore has to live as long as this widget can paint.
    void setCanvas(const ImageCanvas& canvas) { canvas_ = &canvas; update(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Fills the region first, because the image may be smaller than the panel, and is null
        // until the canvas's first resize.
        painter.fillRect(event->rect(), back_);
        if (canvas_)
            painter.drawImage(QPointF(0, 0), canvas_->image());
        if (border_) {
            painter.setPen(Qt::black);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
            // Set in by one pixel, so that the two pixel pen is not cut off at the left and top
            // edges.
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
    // The focus frame comes and goes.
    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    QColor back_;
    bool border_ = false;
    const ImageCanvas* canvas_ = nullptr;
};

// Draws one line in a widget as large as the line's box. A slanting line's box covers much more
// than the line itself, so mouse input passes through to whatever lies beneath.
class LineWidget : public QWidget {
public:
    explicit LineWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    // The points are in the widget's own pixels, relative to its top left corner.
    void setLine(QPoint from, QPoint to, QColor colour)
    {
        if (from == from_ && to == to_ && colour == colour_)
            return;
        from_ = from;
        to_ = to;
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(colour_, 1));
        painter.drawLine(from_, to_);
    }

private:
    QPoint from_, to_;
    QColor colour_;
};

class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopup;

    void showPopup() override
    {
        // The hook runs before the base class opens the list, so entries it has changed by the
        // time it returns already show in the popup.
        if (onPopup)
            onPopup();
        QComboBox::showPopup();
    }
};

// ---------------------------------------------------------------------------------
// Peers by kind.

class LabelPeer : public Peer {
public:
    LabelPeer(FormView& view, Control& control, QLabel* label) : Peer(view, control, label), label_(label)
    {
        // Texts such as "<spacebar>" must show as they are, never as markup.
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
    }

protected:
    void syncContent() override
    {
        const QString text = fromCp1252(control_.Caption);
        if (label_->text() != text)
            label_->setText(text);
        // Text is at the top in every case; the control chooses only the side.
        Qt::Alignment alignment = Qt::AlignTop;
        switch (control_.alignment) {
        case Alignment::Left:
            alignment |= Qt::AlignLeft;
            break;
        case Alignment::Right:
            alignment |= Qt::AlignRight;
            break;
        case Alignment::Centre:
            alignment |= Qt::AlignHCenter;
            break;
        }
        if (label_->alignment() != alignment)
            label_->setAlignment(alignment);
        const int frame = control_.BorderStyle == 1 ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame;
        if (label_->frameStyle() != frame)
            label_->setFrameStyle(frame);
    }

private:
    QLabel* label_;
};

class ButtonPeer : public Peer {
public:
    ButtonPeer(FormView& view, Control& control, QPushButton* button) : Peer(view, control, button), button_(button)
    {
        // Keeps the button from becoming the default one that Enter presses in a dialog.
        button_->setAutoDefault(false);
        connect(button_, &QPushButton::clicked, this, [this] { deliver([this] { control_.click(); }); });
    }

protected:
    void syncContent() override
    {
        const QString text = fromCp1252(control_.Caption);
        if (button_->text() != text)
            button_->setText(text);
    }

private:
    QPushButton* button_;
};

class ImagePeer : public Peer {
public:
    ImagePeer(FormView& view, Control& control, ImageWidget* image) : Peer(view, control, image), image_(image)
    {
        // A plain QWidget takes no focus by itself. TabStop is read here once for the focus policy
        // and sync() does not look at it again.
        if (control.TabStop)
            image_->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void syncContent() override { image_->setPicture(control_.Picture, control_.Stretch, control_.BorderStyle == 1); }

private:
    ImageWidget* image_;
};

class PanelPeer : public Peer {
public:
    PanelPeer(FormView& view, Control& control, PanelWidget* panel) : Peer(view, control, panel), panel_(panel)
    {
        if (control.TabStop)
            panel_->setFocusPolicy(Qt::StrongFocus);
    }

    bool attachCanvas(ImageCanvas& canvas) override
    {
        // The image's resolution follows from the next resize() of the canvas; the current image
        // keeps its ratio.
        canvas.setDevicePixelRatio(panel_->devicePixelRatioF());
        panel_->setCanvas(canvas);
        // The canvas may outlive the widget, so the callback holds a QPointer, which turns null
        // when the widget is destroyed. A canvas has one callback only: attaching it to a second
        // panel ends the repaints of the first.
        canvas.setOnChange([panel = QPointer<QWidget>(panel_)] {
            if (panel)
                panel->update();
        });
        return true;
    }

protected:
    void syncContent() override { panel_->setLook(toQColor(control_.BackColor), control_.BorderStyle == 1); }

private:
    PanelWidget* panel_;
};

class FramePeer : public Peer {
public:
    FramePeer(FormView& view, Control& control, QGroupBox* frame) : Peer(view, control, frame), frame_(frame) {}

protected:
    void syncContent() override
    {
        const QString title = fromCp1252(control_.Caption);
        if (frame_->title() != title)
            frame_->setTitle(title);
    }

private:
    QGroupBox* frame_;
};

class CheckPeer : public Peer {
public:
    CheckPeer(FormView& view, CheckBox& box, QCheckBox* widget) : Peer(view, box, widget), box_(box), widget_(widget)
    {
        // The model decides the new value; the widget's own toggle is overwritten by
        // the sync that follows.
        connect(widget_, &QCheckBox::clicked, this,
                [this] { deliver([this] { box_.setValue(box_.value() == 1 ? 0 : 1); }); });
    }

protected:
    void syncContent() override
    {
        const QString text = fromCp1252(control_.Caption);
        if (widget_->text() != text)
            widget_->setText(text);
        // Any value other than 0 and 1 shows as the grey middle state. A click in the
        // constructor's handler turns 1 into 0 and everything else into 1, so a grey box becomes
        // checked.
        const Qt::CheckState state = box_.value() == 0   ? Qt::Unchecked
                                     : box_.value() == 1 ? Qt::Checked
                                                         : Qt::PartiallyChecked;
        if (widget_->checkState() != state)
            widget_->setCheckState(state);
    }

private:
    CheckBox& box_;
    QCheckBox* widget_;
};

class OptionPeer : public Peer {
public:
    OptionPeer(FormView& view, OptionButton& option, QRadioButton* widget)
        : Peer(view, option, widget), option_(option), widget_(widget)
    {
        // The group rules are the model's; the widget only shows them.
        widget_->setAutoExclusive(false);
        // Without auto exclusion a click on the chosen button unchecks the widget. The model is
        // told true whatever the widget shows, and syncContent() then checks it again.
        connect(widget_, &QRadioButton::clicked, this, [this] { deliver([this] { option_.setValue(true); }); });
    }

protected:
    void syncContent() override
    {
        const QString text = fromCp1252(control_.Caption);
        if (widget_->text() != text)
            widget_->setText(text);
        if (widget_->isChecked() != option_.value())
            widget_->setChecked(option_.value());
    }

private:
    OptionButton& option_;
    QRadioButton* widget_;
};

class ComboPeer : public Peer {
public:
    ComboPeer(FormView& view, ListControl& list, ComboWidget* combo) : Peer(view, list, combo), list_(list), combo_(combo)
    {
        // By default Enter in an editable combo adds the typed text to the widget's entries. They
        // would then no longer match items_, which syncContent() takes for what the widget holds.
        combo_->setInsertPolicy(QComboBox::NoInsert);
        combo_->onPopup = [this] { deliver([this] { control_.dropDown(); }); };
        // activated comes from the user's choice only, even when the same entry is chosen again,
        // and not from setCurrentIndex().
        connect(combo_, &QComboBox::activated, this, [this](int index) {
            deliver([this, index] {
                // Choosing the entry already selected brings back its text after typing.
                if (index == list_.listIndex())
                    list_.Caption = list_.item(index);
                list_.choose(index);
            });
        });
    }

protected:
    void syncContent() override
    {
        // Turning editing on gives the combo a new line edit, so typing has to be connected anew
        // each time; the old connection went with the old line edit.
        if (combo_->isEditable() != list_.editable) {
            combo_->setEditable(list_.editable);
            if (list_.editable)
                watchTyping();
        }
        // Entries are compared with the copy last put into the widget and rebuilt only on a
        // difference. They come before the index, because adding the first entry to an empty combo
        // makes Qt select it.
        if (items_ != list_.items()) {
            items_ = list_.items();
            combo_->clear();
            for (const std::string& item : items_)
                combo_->addItem(fromCp1252(item));
        }
        // The index goes before the text: on an editable combo setCurrentIndex() overwrites the
        // text with the entry's, or empties it for -1. Typed text is therefore put back last.
        if (combo_->currentIndex() != list_.listIndex())
            combo_->setCurrentIndex(list_.listIndex());
        if (list_.editable) {
            const QString text = fromCp1252(list_.Caption);
            if (combo_->currentText() != text)
                combo_->setEditText(text);
        }
    }

private:
    void watchTyping()
    {
        // Typed text is the combo's text; entries are chosen only from the list.
        combo_->setCompleter(nullptr);
        // The blocker in sync() covers the combo but not the line edit inside it. textEdited is
        // raised by the user's editing only, so setEditText() does not come back as an event.
        connect(combo_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            deliver([this, text] {
                // Typing changes the caption alone and leaves the list index to the model.
                list_.Caption = toCp1252(text);
                list_.changed();
            });
        });
    }

    ListControl& list_;
    ComboWidget* combo_;
    // The entries last put into the widget, in the core's encoding.
    std::vector<std::string> items_;
};

class ListPeer : public Peer {
public:
    ListPeer(FormView& view, ListControl& list, QListWidget* widget) : Peer(view, list, widget), list_(list), widget_(widget)
    {
        // For single selection the current row is the choice, whether by mouse or by keys. Row -1
        // means that no row is current and is not a choice.
        connect(widget_, &QListWidget::currentRowChanged, this, [this](int row) {
            if (!list_.multiSelect && row >= 0)
                deliver([this, row] { list_.choose(row); });
        });
        // In a multi-select list the current row says nothing about what is selected, so clicks
        // are used instead.
        connect(widget_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            if (list_.multiSelect)
                toggled(widget_->row(item));
        });
        connect(widget_, &QListWidget::itemDoubleClicked, this,
                [this] { deliver([this] { control_.dblClick(); }); });
    }

protected:
    void syncContent() override
    {
        const auto mode = list_.multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection;
        if (widget_->selectionMode() != mode)
            widget_->setSelectionMode(mode);
        // Clearing drops the widget's selection and current row, which the steps below put back
        // from the model.
        if (items_ != list_.items()) {
            items_ = list_.items();
            widget_->clear();
            for (const std::string& item : items_)
                widget_->addItem(fromCp1252(item));
        }
        // Relies on the widget having a row for each index below listCount(), since item() gives
        // null past the last row.
        if (list_.multiSelect) {
            for (int i = 0; i < list_.listCount(); ++i)
                if (widget_->item(i)->isSelected() != list_.selected(i))
                    widget_->item(i)->setSelected(list_.selected(i));
            // NoUpdate moves the current row only. A plain setCurrentRow() would also change the
            // selection that the loop has just set.
            if (widget_->currentRow() != list_.listIndex())
                widget_->setCurrentRow(list_.listIndex(), QItemSelectionModel::NoUpdate);
        } else if (widget_->currentRow() != list_.listIndex()) {
            // Current row and selection are separate things in Qt, so for -1 the highlight is
            // cleared as well.
            widget_->setCurrentRow(list_.listIndex());
            if (list_.listIndex() < 0)
                widget_->clearSelection();
        }
    }

private:
    // A click on an entry of a multi-select list toggles it in the list, whatever the
    // widget shows by now: a sync between press and release (the press activated the
    // window) has put back the selection the press changed. The entry becomes the
    // list's index; the last Click sees the selection the user left.
    void toggled(int row)
    {
        deliver([this, row] {
            // Has to be read before setListIndex(), which selects the row. Say the index is 0 and
            // row 2 is selected: selected is false, setListIndex(2) raises a Click with the row
            // still selected, then the row is deselected and a second Click sees the final state.
            // Had row 2 been unselected, the first Click would be the only one.
            const bool selected = !list_.selected(row);
            if (list_.listIndex() != row) {
                list_.setListIndex(row);  // selects the row, with a Click
                if (!selected) {
                    list_.setSelected(row, false);
                    list_.click();
                }
            } else {
                list_.setSelected(row, selected);
                list_.click();
            }
        });
    }

    ListControl& list_;
    QListWidget* widget_;
    std::vector<std::string> items_;
};

class LineEditPeer : public Peer {
public:
    LineEditPeer(FormView& view, TextBox& box, QLineEdit* edit) : Peer(view, box, edit), box_(box), edit_(edit)
    {
        // textEdited is raised for the user's edits only, not for setText().
        connect(edit_, &QLineEdit::textEdited, this,
                [this](const QString& text) { deliver([this, text] { box_.setText(toCp1252(text)); }); });
        connect(edit_, &QLineEdit::selectionChanged, this, [this] { takeSelection(); });
        // Both signals are needed: moving the cursor with nothing selected raises no
        // selectionChanged.
        connect(edit_, &QLineEdit::cursorPositionChanged, this, [this] { takeSelection(); });
    }

protected:
    void syncContent() override
    {
        const QString text = fromCp1252(box_.text());
        // Setting equal text would still send the cursor to the end. After ordinary typing the
        // model's text already matches, so the cursor stays where the user has it.
        if (edit_->text() != text) {
            edit_->setText(text);
            shownSelection_.reset();  // setting the text dropped the selection
        }
        // An empty shownSelection_ differs from every pair, so the selection is applied again
        // after new text. What is remembered is the model's pair, not the clamped one: with 5
        // characters, start 3 and length 10, two characters are selected but (3, 10) is stored.
        // Otherwise each later sync would select again.
        if (shownSelection_ != std::pair(box_.selStart, box_.selLength)) {
            const int start = std::clamp(box_.selStart, 0, static_cast<int>(text.size()));
            edit_->setSelection(start, std::clamp(box_.selLength, 0, static_cast<int>(text.size()) - start));
            shownSelection_ = {box_.selStart, box_.selLength};
        }
    }

private:
    // The user's selection is the box's selection; no event is raised for it.
    void takeSelection()
    {
        // selectionStart() is -1 when nothing is selected, so the cursor position stands in, with
        // length 0.
        if (edit_->hasSelectedText()) {
            box_.selStart = edit_->selectionStart();
            box_.selLength = static_cast<int>(edit_->selectedText().size());
        } else {
            box_.selStart = edit_->cursorPosition();
            box_.selLength = 0;
        }
        // Marks the selection as shown already, so that the next sync does not set it again and
        // disturb the user's cursor.
        shownSelection_ = {box_.selStart, box_.selLength};
    }

    TextBox& box_;
    QLineEdit* edit_;
    std::optional<std::pair<int, int>> shownSelection_;
};

class TextEditPeer : public Peer {
public:
    TextEditPeer(FormView& view, TextBox& box, QPlainTextEdit* edit) : Peer(view, box, edit), box_(box), edit_(edit)
    {
        // Tab moves the focus on instead of going into the text.
        edit_->setTabChangesFocus(true);
        edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // textChanged is raised for setPlainText() too; the signal blocker in sync() keeps that
        // from coming back as an edit. The text is captured when the signal comes, not when the
        // event is delivered.
        connect(edit_, &QPlainTextEdit::textChanged, this,
                [this] { deliver([this, text = edit_->toPlainText()] { box_.setText(fromWidgetText(text)); }); });
        connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, [this] { takeSelection(); });
        connect(edit_, &QPlainTextEdit::selectionChanged, this, [this] { takeSelection(); });
    }

protected:
    void syncContent() override
    {
        // Compared in the widget's form, with LF line ends; the core's CR LF would make every text
        // of several lines look changed.
        const QString text = toWidgetText(box_.text());
        if (edit_->toPlainText() != text) {
            edit_->setPlainText(text);
            shownSelection_.reset();  // setting the text dropped the selection
        }
        if (shownSelection_ != std::pair(box_.selStart, box_.selLength)) {
            // The box counts in bytes of the core text, so the range is clamped there and
            // converted afterwards. In "ab\r\ncd" start 4 with length 2 gives bytes 4 to 6, which
            // are widget positions 3 to 5.
            const int start = std::clamp(box_.selStart, 0, static_cast<int>(box_.text().size()));
            const int end = std::clamp(box_.selStart + box_.selLength, start, static_cast<int>(box_.text().size()));
            QTextCursor cursor = edit_->textCursor();
            // The first call moves anchor and position together, the second leaves the anchor
            // behind and so spans the selection. textCursor() returns a copy, hence the
            // setTextCursor() at the end.
            cursor.setPosition(toWidgetPosition(box_.text(), start));
            cursor.setPosition(toWidgetPosition(box_.text(), end), QTextCursor::KeepAnchor);
            edit_->setTextCursor(cursor);
            shownSelection_ = {box_.selStart, box_.selLength};
        }
    }

private:
    void takeSelection()
    {
        const QTextCursor cursor = edit_->textCursor();
        const int start = fromWidgetPosition(box_.text(), cursor.selectionStart());
        box_.selStart = start;
        // Both ends are converted before subtracting, so each line break counts two bytes.
        // Selecting all five widget characters of "ab\r\ncd" gives length 6.
        box_.selLength = fromWidgetPosition(box_.text(), cursor.selectionEnd()) - start;
        shownSelection_ = {box_.selStart, box_.selLength};
    }

    TextBox& box_;
    QPlainTextEdit* edit_;
    std::optional<std::pair<int, int>> shownSelection_;
};

class ScrollPeer : public Peer {
public:
    ScrollPeer(FormView& view, ScrollBar& bar, QScrollBar* widget) : Peer(view, bar, widget), bar_(bar), widget_(widget)
    {
        // Qt's scroll bars invert their keys for the wheel's sake; here the right arrow
        // key raises the value, as the bar shows it. Like any control the bar can take
        // the focus, which the animation gives it for its keys.
        widget_->setInvertedControls(false);
        widget_->setFocusPolicy(Qt::StrongFocus);
        // valueChanged also follows from setValue() and setRange(). Only the blocker in sync()
        // keeps the model's own changes from being delivered as input.
        connect(widget_, &QScrollBar::valueChanged, this,
                [this](int value) { deliver([this, value] { bar_.setValue(value); }); });
    }

protected:
    void syncContent() override
    {
        // The range goes before the value, because Qt clamps a value to the current range. With an
        // old maximum of 10 and a new one of 100, a value of 50 set first would end up as 10.
        if (widget_->minimum() != bar_.min || widget_->maximum() != bar_.max)
            widget_->setRange(bar_.min, bar_.max);
        if (widget_->pageStep() != bar_.largeChange)
            widget_->setPageStep(bar_.largeChange);
        if (widget_->singleStep() != bar_.smallChange)
            widget_->setSingleStep(bar_.smallChange);
        if (widget_->value() != bar_.value())
            widget_->setValue(bar_.value());
    }

private:
    ScrollBar& bar_;
    QScrollBar* widget_;
};

class LinePeer : public Peer {
public:
    LinePeer(FormView& view, LineControl& line, LineWidget* widget) : Peer(view, line, widget), line_(line), widget_(widget) {}

protected:
    // The box of the line's pixels, both ends included.
    QRect geometry() const override
    {
        const QPoint from(pixels(line_.X1), pixels(line_.Y1));
        const QPoint to(pixels(line_.X2), pixels(line_.Y2));
        // Built from two corners, a QRect includes both: from (2, 3) to (2, 10) it is 1 wide and 8
        // high. A vertical or horizontal line therefore still has a box to be painted in.
        return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    }

    void syncContent() override
    {
        // Each end is rounded to pixels before the origin is taken off, just as geometry() does
        // it, so the ends fall exactly on the box's corners.
        const QPoint origin = geometry().topLeft();
        widget_->setLine(QPoint(pixels(line_.X1), pixels(line_.Y1)) - origin,
                         QPoint(pixels(line_.X2), pixels(line_.Y2)) - origin, toQColor(line_.BorderColor));
    }

private:
    LineControl& line_;
    LineWidget* widget_;
};

} // namespace

// -------------------------------------------------------------------------------------

Peer::Peer(FormView& view, Control& control, QWidget* widget) : view_(view), control_(control), widget_(widget)
{
    // As the widget's event filter the peer sees events before the widget does and can keep them
    // from it.
    widget_->installEventFilter(this);
    switch (control_.kind()) {
    case ControlKind::Label:
    case ControlKind::Image:
    case ControlKind::PictureBox:
    case ControlKind::Button:
        // Their mouse handlers watch the pointer without a button held, too (a
        // button's tells the status line what it does).
        widget_->setMouseTracking(true);
        break;
    default:
        break;
    }
}

// False for the kinds that merely draw on their container. eventFilter() sends their mouse input
// to the view, while the other kinds, except picture boxes, keep the handling of their widgets.
bool Peer::windowed() const
{
    switch (control_.kind()) {
    case ControlKind::Label:
    case ControlKind::Image:
    case ControlKind::Line:
        return false;
    default:
        return true;
    }
}

QRect Peer::geometry() const
{
    return QRect(pixels(control_.Left), pixels(control_.Top), pixels(control_.Width), pixels(control_.Height));
}

// The platform may hold an event back, during a sync for example, so the closures must capture by
// value whatever they use besides the peer.
void Peer::deliver(std::function<void()> event) { view_.platform().deliver(std::move(event)); }

void Peer::sync()
{
    // Lasts until the end of sync(). It stops the signals of this widget only: not those of child
    // widgets, nor events such as focus changes, which still reach eventFilter().
    const QSignalBlocker blocker(widget_);
    const QRect rect = geometry();
    if (widget_->geometry() != rect)
        widget_->setGeometry(rect);
    // isHidden() and WA_Disabled are the opposites of Visible and Enabled, so equal values here
    // mean that widget and control disagree. isVisible() would not do, as it is false for
    // everything in a window not yet shown.
    if (widget_->isHidden() == control_.Visible)
        widget_->setVisible(control_.Visible);
    if (widget_->testAttribute(Qt::WA_Disabled) == control_.Enabled)
        widget_->setEnabled(control_.Enabled);
    const QString tip = fromCp1252(control_.ToolTip);
    if (widget_->toolTip() != tip)
        widget_->setToolTip(tip);
    syncColours();
    syncFont();
    syncPointer();
    syncContent();
}

void Peer::syncColours()
{
    // The flag makes the first call go through even if the control's colours equal the initial
    // values of the remembered ones.
    if (coloursApplied_ && fore_ == control_.ForeColor && back_ == control_.BackColor
        && transparent_ == control_.BackTransparent)
        return;
    coloursApplied_ = true;
    fore_ = control_.ForeColor;
    back_ = control_.BackColor;
    transparent_ = control_.BackTransparent;

    QPalette::ColorRole foreRole = QPalette::WindowText;
    QPalette::ColorRole backRole = QPalette::Window;
    // A transparent control is not filled, so its container shows through.
    bool fill = !transparent_;
    switch (control_.kind()) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
        break;
    case ControlKind::TextBox:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
        // These widgets paint their own background from the Base role. Filling them as well is not
        // needed, and BackTransparent has no effect on them.
        foreRole = QPalette::Text;
        backRole = QPalette::Base;
        fill = false;
        break;
    case ControlKind::Button:
    case ControlKind::ScrollBar:
        // Buttons and scroll bars keep the look of the desktop.
        return;
    case ControlKind::Image:
    case ControlKind::PictureBox:
    case ControlKind::Line:
        // Drawn by their own widgets.
        return;
    }
    QPalette palette = widget_->palette();
    // Disabled text keeps the style's greyed colour.
    palette.setColor(QPalette::Active, foreRole, toQColor(fore_));
    // Set for inactive windows too, or the text would change colour when the window loses
    // activation.
    palette.setColor(QPalette::Inactive, foreRole, toQColor(fore_));
    // Without a group the colour counts for all of them, so a disabled control keeps its back
    // colour.
    palette.setColor(backRole, toQColor(back_));
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(fill);
}

void Peer::syncFont()
{
    if (fontApplied_ && sameFont(font_, control_.font))
        return;
    fontApplied_ = true;
    font_ = control_.font;
    widget_->setFont(toQFont(font_));
}

void Peer::syncPointer()
{
    if (pointer_ == control_.Pointer)
        return;
    pointer_ = control_.Pointer;
    switch (pointer_) {
    case MousePointer::Default:
        // A widget without a cursor of its own shows its container's.
        widget_->unsetCursor();
        break;
    case MousePointer::Hourglass:
        widget_->setCursor(Qt::WaitCursor);
        break;
    case MousePointer::Custom:
        widget_->setCursor(penCursor());
        break;
    }
}

// Returning true ends an event here; with false the widget handles it as usual, after the control
// has been told.
bool Peer::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // While a drag runs, mouse input on any kind of control goes to the view, which tracks the
        // pointer.
        if (windowed() && control_.kind() != ControlKind::PictureBox && !view_.dragging()) {
            // The widget keeps its own mouse handling; the control still hears of moves.
            if (event->type() == QEvent::MouseMove && control_.onMouseMove && widget_->isEnabled()) {
                const auto* move = static_cast<QMouseEvent*>(event);
                // Widget pixels become twips: 10 pixels from the left edge are 150.
                const MouseEvent e{0, 0, move->position().x() * twipsPerPixel, move->position().y() * twipsPerPixel};
                deliver([this, e] { control_.mouseMove(e); });
            }
            return false;
        }
        // The view's answer decides whether the widget still gets the event.
        return view_.mouseInput(control_, widget_, static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        // A key the focused control leaves alone travels on to its containers; only
        // the focused control gets the event.
        if (widget_->hasFocus()) {
            const auto* press = static_cast<QKeyEvent*>(event);
            // Qt reports Shift+Tab as a key of its own, Key_Backtab.
            const bool tab = press->key() == Qt::Key_Tab || press->key() == Qt::Key_Backtab;
            if (tab && control_.takesTab) {
                const bool back = press->key() == Qt::Key_Backtab;
                // A control that takes Tab for itself would hold the keyboard focus for good;
                // Ctrl+Tab and Ctrl+Shift+Tab are the way out. Returning true also stops Qt from
                // moving the focus by itself.
                if (press->modifiers() & Qt::ControlModifier)
                    view_.moveFocus(!back);
                else
                    deliver([this, back] { control_.keyDown(keys::tab + (back ? keys::shift : 0)); });
                return true;
            }
            const bool activates = press->key() == Qt::Key_Space || press->key() == Qt::Key_Return
                || press->key() == Qt::Key_Enter;
            // An image that is a tab stop acts as a button for the keyboard. Space and Enter press
            // it and do not reach keyDown().
            if (activates && control_.kind() == ControlKind::Image && control_.TabStop && widget_->isEnabled()) {
                deliver([this] { control_.press(); });
                return true;
            }
            const int key = keyCode(*press);
            // Lists, boxes and bars keep the arrow keys to themselves; the court moves tokens with them.
            const bool arrow = (key & ~keys::shift) >= keys::left && (key & ~keys::shift) <= keys::down;
            // A key of 0 raises nothing. The event still goes on to the widget afterwards, so a
            // letter typed in a text box is both reported and inserted.
            if (key && (!arrow || control_.kind() == ControlKind::PictureBox))
                deliver([this, key] { control_.keyDown(key); });
        }
        return false;
    case QEvent::FocusIn:
        // Focus coming back from the control's own popup is not a new focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            deliver([this] { control_.gotFocus(); });
        return false;
    default:
        return false;
    }
}

QFont toQFont(const Font& font)
{
    QFont qfont(font.face == FontFace::Serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    // The hint guides Qt to a similar font where the named family is not installed.
    qfont.setStyleHint(font.face == FontFace::Serif ? QFont::Serif : QFont::SansSerif);
    // Points are turned into pixels at 96 to the inch, so 12 points give 16. This matches 15 twips
    // per pixel, with 1440 twips to the inch, and keeps text in proportion to the controls
    // whatever the screen's own setting. Qt does not accept a pixel size of 0, hence the minimum.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.points * 96.0 / 72.0))));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    return qfont;
}

bool sameFont(const Font& a, const Font& b)
{
    return a.face == b.face && a.points == b.points && a.bold == b.bold && a.italic == b.italic;
}

std::unique_ptr<Peer> createPeer(FormView& view, Control& control, QWidget* parent)
{
    // Each widget is created as a child of parent, which owns it by Qt's rules. The kinds with
    // their own model class go through as(), so a wrong kind throws instead of being misread.
    switch (control.kind()) {
    case ControlKind::Label:
        return std::make_unique<LabelPeer>(view, control, new QLabel(parent));
    case ControlKind::Button:
        return std::make_unique<ButtonPeer>(view, control, new QPushButton(parent));
    case ControlKind::Image:
        return std::make_unique<ImagePeer>(view, control, new ImageWidget(parent));
    case ControlKind::PictureBox:
        return std::make_unique<PanelPeer>(view, control, new PanelWidget(parent));
    case ControlKind::Frame:
        return std::make_unique<FramePeer>(view, control, new QGroupBox(parent));
    case ControlKind::CheckBox:
        return std::make_unique<CheckPeer>(view, as<CheckBox>(control), new QCheckBox(parent));
    case ControlKind::OptionButton:
        return std::make_unique<OptionPeer>(view, as<OptionButton>(control), new QRadioButton(parent));
    case ControlKind::ComboBox:
        return std::make_unique<ComboPeer>(view, as<ListControl>(control), new ComboWidget(parent));
    case ControlKind::ListBox:
        return std::make_unique<ListPeer>(view, as<ListControl>(control), new QListWidget(parent));
    case ControlKind::TextBox: {
        auto& box = as<TextBox>(control);
        // Read only at creation: one kind of control has two widgets, and a peer keeps the one it
        // began with.
        if (box.multiLine)
            return std::make_unique<TextEditPeer>(view, box, new QPlainTextEdit(parent));
        return std::make_unique<LineEditPeer>(view, box, new QLineEdit(parent));
    }
    case ControlKind::ScrollBar:
        return std::make_unique<ScrollPeer>(view, as<ScrollBar>(control), new QScrollBar(Qt::Horizontal, parent));
    case ControlKind::Line:
        return std::make_unique<LinePeer>(view, as<LineControl>(control), new LineWidget(parent));
    }
    // Reached only by a value outside the listed kinds. Without a default case compilers can warn
    // when a new kind is not handled above.
    return nullptr;
}

} // namespace velkaro
