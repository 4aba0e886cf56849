// What the window looks like, measured from its rendered pixels: fixed colours that keep their
// text readable, captions that touch nothing, text lines that line up and visible focus.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "form_test_support.h"
#include "look_support.h"
#include "ui/form/caption_frame.h"
#include "ui/form/window_controls.h"

namespace qevxml::testing {
namespace {

// Opens the window under various palettes, grabs it as a picture and measures contrast, spacing,
// focus marks and text lines in the pixels. The fixture replaces FormTest's SetUp and doesn't call
// it, so each test opens its window through OpenUnder before it touches Form(). The application
// palette is shared by the whole process, so it is saved before a test and put back afterwards.
// Widget rectangles are mapped into the form's coordinates, which serve directly as pixel
// positions in the picture.
const QColor kBarGrey(0xC0, 0xC0, 0xC0);

class FormLookTest : public FormTest {
  protected:
    void SetUp() override { original_ = QApplication::palette(); }
    // The window goes first, so it never has to react to the palette being restored. The next test
    // then starts with the palette this one found.
    void TearDown() override {
        window_.reset();
        QApplication::setPalette(original_);
    }

    void OpenUnder(const QPalette& palette) {
        // Dropping the old window before the palette changes means that each palette is seen by a
        // newly built window, not by one that adapted to a change.
        window_.reset();
        QApplication::setPalette(palette);
        Open(QStringLiteral("WOLFGRIN"));
    }

    // grab() draws the form with all its children into a pixmap; as an image its pixels can be
    // read one by one. Form positions match the image's pixels only at a device pixel ratio of 1.
    QImage Picture() const { return Form().grab().toImage(); }

    // Moves a rectangle from a widget's own coordinates to the form's. mapTo goes through every
    // parent in between, so nested frames need no special care.
    QRect InForm(const QWidget* widget, const QRect& rect) const {
        return rect.translated(widget->mapTo(&Form(), QPoint(0, 0)));
    }

    // Where a label's or an option's caption is drawn, in the form's coordinates.
    QRect CaptionOf(const QWidget* widget) const {
        // An option button knows itself where its caption goes, beside the circle. Anything else
        // passed in must be a QLabel.
        if (const auto* option = qobject_cast<const OptionButton*>(widget)) {
            return InForm(option, option->CaptionRect());
        }
        const auto* label = qobject_cast<const QLabel*>(widget);
        const QSize text(label->fontMetrics().horizontalAdvance(label->text()),
                         label->fontMetrics().height());
        // Places the text's size in the label's contents the way the label aligns it. In a
        // right-aligned label with 80 pixels of contents, a 50-pixel caption starts at 30, so the
        // result is smaller than the label itself.
        return InForm(label, QStyle::alignedRect(label->layoutDirection(), label->alignment(), text,
                                                 label->contentsRect()));
    }

    // The palette found before the test. It also serves as the ordinary palette for tests that
    // need only one.
    QPalette original_;
};

// The top bar has a fixed grey while other colours follow the palette, so text that took its
// colour from a dark palette could vanish on it. Each palette gets a window of its own.
TEST_F(FormLookTest, FixedColoursKeepTheirTextReadableUnderAnyPalette) {
    for (const NamedPalette& palette : LookPalettes()) {
        SCOPED_TRACE(palette.name);
        OpenUnder(palette.palette);
        const QImage picture = Picture();

        for (const char* name : {"Label42", "rdoNotepad", "rdoIE"}) {
            const QRect caption = CaptionOf(Find<QWidget>(name));
            EXPECT_GE(TextContrast(picture, caption), 4.5) << name;
        }
        // Behind the option buttons, outside their circles and captions: the bar's grey.
        for (const char* name : {"rdoNotepad", "rdoIE"}) {
            auto* option = Find<QRadioButton>(name);
            QStyleOptionButton style;
            // The style needs the button's present size and state to say where it draws the
            // circle.
            style.initFrom(option);
            const QRect circle = InForm(
                option,
                option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option));
            // One pixel wider on each side, so the soft edges of letters that reach just past the
            // measured text aren't counted as stray colour.
            const QRect caption = CaptionOf(option).adjusted(-1, -1, 1, 1);
            const QRect area = InForm(option, option->rect());
            int others = 0;
            // QRect's right() and bottom() are the last pixels inside it, hence <= in both loops.
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    const QPoint point(x, y);
                    if (!circle.contains(point) && !caption.contains(point) &&
                        picture.pixelColor(point) != kBarGrey) {
                        ++others;
                    }
                }
            }
            // Checked once with the total, so a wrong background gives one failure and not one for
            // every pixel.
            EXPECT_EQ(others, 0) << name;
        }
        // The bar itself, and the rest following the palette.
        EXPECT_EQ(picture.pixelColor(683, 4), kBarGrey);
        // At (683, 400) the picture shows Frame4's own background, to the right of Frame5, so it
        // must have the palette's window colour and not the grey.
        EXPECT_EQ(picture.pixelColor(683, 400), palette.palette.color(QPalette::Window));
    }
}

// Compares two pictures of the same window, without and with the focus on a control, and looks for
// a frame in the pixels that changed around its caption.
TEST_F(FormLookTest, AFocusedCheckBoxOrOptionFramesItsCaption) {
    // A check box's caption is a separate label, so the mark is expected round that label. The
    // option button draws its own caption and is named twice.
    const struct {
        const char* control;
        const char* caption;
    } cases[] = {{"chkBasicInfo", "Label10"}, {"chkMPIN", "Label38"}, {"rdoIE", "rdoIE"}};
    for (const NamedPalette& palette : LookPalettes()) {
        SCOPED_TRACE(palette.name);
        OpenUnder(palette.palette);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.control);
            // Gives the focus to a text box first, so that the first picture shows the control
            // without it. The Tab reason stands for keyboard use, where a focus mark matters.
            Find<QWidget>("txtUserID")->setFocus(Qt::TabFocusReason);
            const QImage before = Picture();
            Find<QWidget>(c.control)->setFocus(Qt::TabFocusReason);
            // Without the focus the second picture would prove nothing, so the test stops here.
            ASSERT_TRUE(Find<QWidget>(c.control)->hasFocus());
            const QImage after = Picture();

            const QRect caption = CaptionOf(Find<QWidget>(c.caption));
            // The caption's own pixels lie where its frame goes round.
            const QColor background = MostCommonColor(before, caption);
            // Before the control has the focus, the rows two pixels above and below the caption
            // must be close to plain background, up to four pixels past each end. Otherwise the
            // focus frame would be drawn across letters or other lines.
            for (int x = caption.left() - 4; x <= caption.right() + 4; ++x) {
                for (const int y : {caption.top() - 2, caption.bottom() + 2}) {
                    EXPECT_LT(Contrast(background, before.pixelColor(x, y)), 1.5);
                }
            }
            // Changed pixels on all four sides of the caption, close to it, that stand out.
            int above = 0, below = 0, left = 0, right = 0;
            // 1.0 is the contrast of a colour with itself, the lowest there is, so any changed
            // pixel can only raise it.
            double strongest = 1.0;
            // Wide enough for a frame close to the caption, and narrow enough to leave out changes
            // elsewhere, such as the text box losing its cursor.
            const QRect ring = caption.adjusted(-4, -3, 4, 3);
            for (const QPoint& point : Differences(before, after)) {
                if (!ring.contains(point) || caption.contains(point)) {
                    continue;
                }
                strongest = std::max(strongest, Contrast(background, after.pixelColor(point)));
                // A pixel counts for a side only if it lies straight above, below, left or right
                // of the caption. One at a corner counts for no side, though its contrast is still
                // used.
                const bool acrossX = point.x() >= caption.left() && point.x() <= caption.right();
                const bool acrossY = point.y() >= caption.top() && point.y() <= caption.bottom();
                above += acrossX && point.y() < caption.top();
                below += acrossX && point.y() > caption.bottom();
                left += acrossY && point.x() < caption.left();
                right += acrossY && point.x() > caption.right();
            }
            // A third of the width lets a dotted line pass, since about every second pixel of it
            // changes, but not a short stray mark.
            EXPECT_GT(above, caption.width() / 3);
            EXPECT_GT(below, caption.width() / 3);
            EXPECT_GT(left, 2);
            EXPECT_GT(right, 2);
            // One changed pixel has to stand out this much; the softer ones may be fainter.
            EXPECT_GE(strongest, 3.0);
        }
    }
}

// Gathers the place of every caption on the window and checks it against all controls, all other
// captions and the frame around it. Captions can be wider than the layout planned, so collisions
// depend on the font.
TEST_F(FormLookTest, NoCaptionTouchesAFrameOrANeighbour) {
    OpenUnder(original_);
    struct Caption {
        const QWidget* owner;
        QRect rect;
    };
    std::vector<Caption> captions;
    for (const QLabel* label : Form().findChildren<QLabel*>()) {
        captions.push_back({label, CaptionOf(label)});
    }
    // Option buttons appear in both lists, as captions here and as controls below.
    for (const char* name : {"rdoNotepad", "rdoIE"}) {
        captions.push_back({Find<QWidget>(name), CaptionOf(Find<QWidget>(name))});
    }
    std::vector<const QWidget*> controls;
    for (const QWidget* widget : Form().findChildren<QWidget*>()) {
        if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
            qobject_cast<const QComboBox*>(widget) ||
            qobject_cast<const QAbstractButton*>(widget)) {
            controls.push_back(widget);
        }
    }
    // Guards against passing with nothing to check, should the search find too few labels.
    ASSERT_GT(captions.size(), 40u);
    for (const Caption& caption : captions) {
        SCOPED_TRACE(caption.owner->objectName().toStdString());
        // Grown by a pixel on every side, so a caption that merely borders on something fails too:
        // at least one free pixel has to lie between them.
        const QRect clearance = caption.rect.adjusted(-1, -1, 1, 1);
        for (const QWidget* control : controls) {
            // An option button always contains its own caption, so it is skipped for that one.
            if (control != caption.owner) {
                EXPECT_FALSE(clearance.intersects(InForm(control, control->rect())))
                    << control->objectName().toStdString();
            }
        }
        for (const Caption& other : captions) {
            if (other.owner != caption.owner) {
                EXPECT_FALSE(clearance.intersects(other.rect))
                    << other.owner->objectName().toStdString();
            }
        }
        // Inside the frame that holds it, clear of its line and of its caption.
        const auto* frame = qobject_cast<const CaptionFrame*>(caption.owner->parentWidget());
        // Every caption must sit directly in a frame; the checks below use it, so the test stops
        // if there is none.
        ASSERT_NE(frame, nullptr);
        const QRect inside = InForm(frame, frame->rect().adjusted(2, 2, -2, -2));
        EXPECT_TRUE(inside.contains(caption.rect));
        const QRect frameCaption =
            InForm(frame, QRect(0, 0, frame->CaptionExtent(), frame->fontMetrics().height()));
        // A frame without a title has no caption to collide with.
        if (!frame->title().isEmpty()) {
            EXPECT_FALSE(frameCaption.intersects(clearance));
        }
    }
    // A frame's own caption is clear of everything the frame holds.
    for (const CaptionFrame* frame : Form().findChildren<CaptionFrame*>()) {
        if (frame->title().isEmpty()) {
            continue;
        }
        const QRect caption(0, 0, frame->CaptionExtent() + 1, frame->fontMetrics().height() + 1);
        // Only direct children, because geometry() is relative to the parent: deeper ones would be
        // measured from another corner. They are covered when the loop reaches their own frame.
        for (const QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(caption.intersects(child->geometry()))
                << frame->objectName().toStdString() << " " << child->objectName().toStdString();
        }
    }
}

// Where a button's caption leaves ink: the pixels that differ when the caption is taken away.
QRect CaptionInk(QPushButton& button) {
    const QString caption = button.text();
    const QImage with = button.grab().toImage();
    // The button keeps its size and state between the two pictures, so the text is all that
    // differs. It is put back before returning, as the caller goes on using the button.
    button.setText(QString());
    const QImage without = button.grab().toImage();
    button.setText(caption);
    return Bounds(Differences(with, without));
}

TEST_F(FormLookTest, CommandCaptionsAreWholeAndKeepClearOfTheirButtonsFrames) {
    OpenUnder(original_);
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"}) {
        SCOPED_TRACE(name);
        auto* button = Find<QPushButton>(name);
        const QRect ink = CaptionInk(*button);
        // No ink would mean that no caption was drawn, and the checks below would have nothing to
        // measure.
        ASSERT_FALSE(ink.isEmpty());
        // One pixel of the button's face between the text and its frame, on every side.
        EXPECT_TRUE(button->rect().adjusted(2, 2, -2, -2).contains(ink))
            << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        // The same caption with room to spare shows how much of it there is: a clipped one
        // stays inside its frame, but leaves less ink.
        const QSize size = button->size();
        // The button is enlarged only for the second measurement and then gets its old size back.
        button->resize(size.width() + 40, size.height() + 40);
        const QRect whole = CaptionInk(*button);
        button->resize(size);
        // Only the sizes are compared, since the text moves when the button grows. A caption cut
        // at either end gives a smaller width than the whole one.
        EXPECT_EQ(ink.width(), whole.width());
        EXPECT_EQ(ink.height(), whole.height());
    }
}

// Gives each label and its box the same letters and compares the lowest row in which each leaves
// ink, which shows whether their baselines agree.
TEST_F(FormLookTest, LabelsStandOnTheTextLineOfTheirBoxes) {
    OpenUnder(original_);
    // Mask characters would be drawn in place of the letters and needn't end on the baseline.
    Find<QLineEdit>("txtPassword")->setEchoMode(QLineEdit::Normal);
    const std::pair<const char*, const char*> pairs[] = {
        {"Label1", "txtUserID"},         {"Label2", "txtPassword"},
        {"Label3", "txtProductRequest"}, {"Label4", "txtStartDateTime"},
        {"Label5", "txtEndDateTime"},    {"Label42", "txtURL"},
    };
    // Letters that end on the baseline.
    const QString flat = QStringLiteral("HEH");
    for (const auto& [label, box] : pairs) {
        Find<QLabel>(label)->setText(flat);
        // txtURL is a plain text edit and takes the other branch; the remaining boxes are line
        // edits.
        if (auto* line = qobject_cast<QLineEdit*>(Find<QWidget>(box))) {
            line->setText(flat);
            line->setCursorPosition(0);
        } else {
            Find<QPlainTextEdit>(box)->setPlainText(flat);
        }
    }
    // Takes the focus out of the text boxes, so that no text cursor is drawn in them and mistaken
    // for the lowest ink.
    Find<QWidget>("Command3")->setFocus();
    const QImage picture = Picture();
    for (const auto& [label, box] : pairs) {
        SCOPED_TRACE(label);
        const QWidget* labelWidget = Find<QWidget>(label);
        const QWidget* boxWidget = Find<QWidget>(box);
        const int labelLine = LowestInkRow(picture, InForm(labelWidget, labelWidget->rect()));
        // Three pixels are left off on each side to keep the box's border out of the search. Both
        // results are rows of the same picture and can be compared directly.
        const int boxLine =
            LowestInkRow(picture, InForm(boxWidget, boxWidget->rect().adjusted(3, 3, -3, -3)));
        // Without this, two searches that both came back with zero or less would pass as equal.
        EXPECT_GT(labelLine, 0);
        EXPECT_EQ(labelLine, boxLine);
    }
}

}  // namespace
}  // namespace qevxml::testing
