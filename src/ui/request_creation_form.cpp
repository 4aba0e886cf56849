/*
 * Builds the request window from tables of positions and turns its state into the values that
 * DisplayRequest and PostRequest take. The builders create the controls and store pointers to
 * them, which the later setup steps and the click handlers use, so they must run first. Qt's
 * parent widgets own the controls; the form only points to them. A click reads the controls
 * afresh. A report that arrives through environment_ is shown in a modal box, after which the
 * first control it complains about gets the focus.
 */
#include "request_creation_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "caption_frame.h"
#include "default_password.h"
#include "form_layout.h"
#include "message_box.h"
#include "multi_line_box.h"
#include "origin_selection.h"
#include "output/display.h"
#include "output/platform.h"
#include "output/post_page.h"
#include "output/viewer_watch.h"
#include "report_details.h"
#include "single_line_box.h"
#include "text_edge.h"
#include "window_controls.h"

namespace qevxml {

namespace {

// Rectangles here are left, top, width and height in twips, relative to the parent widget.
// ToPixels() converts them before Qt sees them.
constexpr TwipRect kClientArea{0, 0, 10350, 12225};
constexpr char kPasswordTooltip[] = "(Example: MASTERXML)";
constexpr char kDateTimeTooltip[] = "(Example: 1999-03-23-12:20:46)";
constexpr char kStartUserID[] = "TESTUSER";
constexpr char kStartProductRequest[] = "MASTERXML";

// A right-aligned caption and the single-line box that it names.
struct FieldRow {
    const char* labelName;
    const char* caption;
    TwipRect label;
    const char* boxName;
    TwipRect box;
};

// BuildIdentification assigns the boxes to members by row number, so the order must stay user ID,
// password, product request. The captions share a right edge: 600 + 735 and 120 + 1215 are both
// 1335, a little left of the boxes at 1440.
constexpr std::array<FieldRow, 3> kIdentificationRows = {{
    {"Label1", "UserID:", {600, 240, 735, 255}, "txtUserID", {1440, 240, 2055, 285}},
    {"Label2", "Password:", {600, 600, 735, 255}, "txtPassword", {1440, 600, 2055, 285}},
    {"Label3",
     "ProductRequest:",
     {120, 960, 1215, 255},
     "txtProductRequest",
     {1440, 960, 2055, 285}},
}};

// Start comes before end, as BuildRecords takes row 0 for the start box and row 1 for the end box.
constexpr std::array<FieldRow, 2> kDateTimeRows = {{
    {"Label4", "StartDateTime:", {120, 240, 1095, 255}, "txtStartDateTime", {1320, 240, 2535, 285}},
    {"Label5", "EndDateTime:", {120, 600, 1095, 255}, "txtEndDateTime", {1320, 600, 2535, 285}},
}};

// In kIdentifierKinds order; box names and captions come from kIdentifierKindInfo.
struct IdentifierBoxPlacement {
    const char* labelName;
    TwipRect label;
    TwipRect box;
};

// A new identifier kind needs a row here: a missing one is filled with zeros without a compile
// error, which leaves its label name null. Each label is centred over its box, for example 1560 +
// 1095 / 2 and 1080 + 2055 / 2 both give 2107.5.
constexpr std::array<IdentifierBoxPlacement, kIdentifierKinds.size()> kIdentifierBoxPlacements = {{
    {"Label6", {1560, 2040, 1095, 255}, {1080, 2280, 2055, 1215}},
    {"Label7", {1560, 3600, 1095, 255}, {1080, 3840, 2055, 1215}},
    {"Label8", {1320, 5160, 1575, 195}, {1080, 5400, 2055, 1215}},
    {"Label9", {1020, 6840, 2175, 195}, {1080, 7080, 2055, 1215}},
}};

// The last stops of the Tab order, after the URL box.
constexpr std::array<std::string_view, 2> kTabOrderTail = {"chkDNBMonitoring",
                                                           "chkSBACertification"};

Qt::Alignment AlignmentOf(Anchor anchor) {
    switch (anchor) {
        case Anchor::Left:
            return Qt::AlignLeft;
        case Anchor::Centre:
            return Qt::AlignHCenter;
        case Anchor::Right:
            return Qt::AlignRight;
    }
    // Reached only by a value that is none of the enumerators.
    return Qt::AlignLeft;
}

// Names and positions a new widget and hands it back with its own type, so that creation and
// placing fit in one expression. The geometry is in pixels within the parent. SetTabOrder looks
// some boxes up by the name set here.
template <typename Widget>
Widget* Place(Widget* widget, std::string_view name, const QRect& geometry) {
    widget->setObjectName(FromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

// Takes pixels, unlike the other Add functions, because BuildRequestedData shifts some frames
// after the conversion from twips.
CaptionFrame* AddFrame(QWidget* parent, std::string_view name, std::string_view caption,
                       const QRect& geometry) {
    auto* frame = Place(new CaptionFrame(FromUtf8(caption), parent), name, geometry);
    frame->setFont(FrameCaptionFont());
    return frame;
}

QLabel* AddLabel(QWidget* parent, std::string_view name, std::string_view caption,
                 const TwipRect& rect, Anchor anchor) {
    auto* label = Place(new QLabel(parent), name, ToPixels(rect));
    label->setFont(FormFont());
    // Keeps QLabel from detecting markup in a caption.
    label->setTextFormat(Qt::PlainText);
    label->setText(FromUtf8(caption));
    label->setAlignment(AlignmentOf(anchor) | Qt::AlignTop);
    // Comes last, because the font and the text decide how much room the caption needs.
    FitLabelToCaption(*label, anchor);
    return label;
}

QLineEdit* AddLineEdit(QWidget* parent, std::string_view name, const TwipRect& rect,
                       std::string_view accessibleName) {
    auto* box = Place(new SingleLineBox(parent), name, ToPixels(rect));
    box->setFont(FormFont());
    box->setAccessibleName(FromUtf8(accessibleName));
    // QLineEdit's default limit of 32767 characters would cut longer input short.
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// Its size is fixed, so it never shows scroll bars; Tab leaves it like any other box, and
// Enter is left for line breaks.
QPlainTextEdit* AddMultiLineBox(QWidget* parent, std::string_view name, const TwipRect& rect,
                                std::string_view accessibleName) {
    auto* box = Place(new MultiLineBox(parent), name, ToPixels(rect));
    box->setFont(FormFont());
    box->setAccessibleName(FromUtf8(accessibleName));
    box->setTabChangesFocus(true);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

QPushButton* AddCommand(QWidget* parent, std::string_view name, std::string_view caption,
                        const TwipRect& rect) {
    auto* button = Place(new CommandButton(FromUtf8(caption), parent), name, ToPixels(rect));
    button->setFont(FormFont());
    return button;
}

QRadioButton* AddOption(QWidget* parent, std::string_view name, std::string_view caption,
                        const TwipRect& rect) {
    auto* option = Place(new OptionButton(FromUtf8(caption), parent), name, ToPixels(rect));
    option->setFont(FormFont());
    PaintOptionOnTopBar(*option);
    // Follows the font, on which the caption's width depends.
    FitButtonToCaption(*option);
    return option;
}

// A check box's caption: the box's name on screen, and where its focus shows.
BoxCaption* AddBoxCaption(QWidget* parent, std::string_view name, std::string_view caption,
                          const TwipRect& rect) {
    auto* label = Place(new BoxCaption(FromUtf8(caption), parent), name, ToPixels(rect));
    label->setFont(FormFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // BuildRequestedData passes a width of 0 and leaves the real width to this call.
    FitLabelToCaption(*label, Anchor::Left);
    return label;
}

CheckValue CheckValueOf(Qt::CheckState state) {
    switch (state) {
        case Qt::Unchecked:
            return kUnticked;
        case Qt::Checked:
            return kTicked;
        case Qt::PartiallyChecked:
            return kGrayed;
    }
    return kUnticked;
}

// The option group is one Tab stop, on the selected option; a click still focuses either.
void MakeOptionGroupOneStop(QRadioButton* first, QRadioButton* second) {
    // Moving the selection toggles both buttons, one after the other, so this runs twice. Each run
    // sets both policies from the current state, and the last one leaves Tab access to the
    // selected button only.
    const auto update = [first, second] {
        for (QRadioButton* option : {first, second}) {
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    QObject::connect(first, &QRadioButton::toggled, first, update);
    QObject::connect(second, &QRadioButton::toggled, second, update);
    // The signals report only later changes, so the present state is applied once here.
    update();
}

}  // namespace

// Makes the environment for the running program. It sets neither showMessageBox nor showReport,
// which the constructor ties to the form when they are empty. The viewer message may come when no
// window is active; the box then has no parent and is sized for the primary screen.
OutputEnvironment RequestCreationForm::ProgramEnvironment() {
    OutputEnvironment environment;
    environment.applicationFolder = ProgramFolder();
    environment.dataFolder = UserDataFolder(kSettingsOrganization, kSettingsApplication);
    // A viewer that fails at once is reported over whichever window is active by then.
    environment.startProcess = WatchedProcessStarter(
        [](const std::string& message) { ShowMessageBox(QApplication::activeWindow(), message); });
    environment.findProgram = PathProgramFinder();
    environment.readVariable = EnvironmentVariableReader();
    environment.runQuery = DesktopQueryRunner();
    return environment;
}

// The default password becomes the password box's starting text. An environment that brings its
// own callbacks keeps them.
RequestCreationForm::RequestCreationForm(const QString& defaultPassword,
                                         OutputEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    if (!environment_.showMessageBox) {
        // This callback and the next capture the form, so a copy of environment_ must not be used
        // after the form is gone.
        environment_.showMessageBox = [this](const std::string& message) {
            ShowMessageBox(this, message);
        };
        // Looked at only when the message box was missing too: a caller with its own
        // showMessageBox and no showReport keeps showReport empty, and the form opens no modal
        // report of its own.
        if (!environment_.showReport) {
            environment_.showReport = [this](const std::string& report,
                                             const std::vector<ReportOrigin>& origins) {
                ShowReport(report, origins);
            };
        }
    }
    setObjectName(QStringLiteral("RequestCreationForm"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setFont(FormFont());
    setFixedSize(ToPixels(kClientArea).size());

    BuildTopBar();
    // Created after the top bar, so it lies above it where they overlap: the bar ends at -120 +
    // 735 = 615 twips and this frame starts at 600.
    auto* frame4 = AddFrame(this, "Frame4", "QEVXMLRequest", ToPixels({0, 600, 10335, 11535}));
    BuildIdentification(frame4);
    BuildRecords(frame4);
    BuildRequestedData(frame4);

    txtPassword_->setText(defaultPassword);
    LoadStatusList();
    // Needs the controls of all the builders, including the check boxes it finds by name.
    SetTabOrder();
    // The window is not shown yet; the focus takes effect once it becomes active.
    txtUserID_->setFocus();

    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &RequestCreationForm::ExitClicked);
}

void RequestCreationForm::BuildTopBar() {
    // Its top edge stands above the client area, so only a grey band with side and bottom
    // edges shows.
    auto* frame12 = AddFrame(this, "Frame12", "", ToPixels({0, -120, 10335, 735}));
    PaintTopBarGrey(*frame12);

    clearValuesButton_ = AddCommand(frame12, "Command3", "Clear Values", {120, 120, 1095, 240});
    exitButton_ = AddCommand(frame12, "Command4", "Exit", {120, 420, 1095, 240});
    displayButton_ =
        AddCommand(frame12, "Command1", "Display QEVXMLRequest", {1320, 160, 2175, 240});
    postButton_ = AddCommand(frame12, "Command2", "HTTPS POST to QEVXML", {1320, 440, 2175, 240});
    rdoNotepad_ = AddOption(frame12, "rdoNotepad", "Output to Notepad", {3600, 160, 1695, 255});
    rdoIE_ = AddOption(frame12, "rdoIE", "Output to IE", {3600, 420, 1215, 255});
    // The starting choice, made before the group's focus policies are worked out.
    rdoIE_->setChecked(true);
    MakeOptionGroupOneStop(rdoNotepad_, rdoIE_);

    constexpr std::string_view kUrlCaption = "QEVXML URL:";
    QLabel* urlLabel =
        AddLabel(frame12, "Label42", kUrlCaption, {5400, 300, 1095, 255}, Anchor::Left);
    PaintTopBarGrey(*urlLabel);
    txtURL_ = AddMultiLineBox(frame12, "txtURL", {6480, 240, 3735, 315}, kUrlCaption);
    // Replaces the form font set by AddMultiLineBox, and must come before the baseline is measured
    // below.
    txtURL_->setFont(UrlFont());
    // One line shows: let it follow the caret rather than wrap the address out of sight.
    txtURL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Three pixels put its text on the line of the caption beside it.
    txtURL_->document()->setDocumentMargin(3);
    // The added line break gives the box a second, empty line.
    txtURL_->setPlainText(QString::fromLatin1(kStartUrl) + u'\n');
    // By the table the caption would end at 5400 + 1095 = 6495, just past the box's left edge at
    // 6480.
    KeepLabelLeftOf(*urlLabel, txtURL_->x());
    // The box's font and margin must be final by now, as both move its baseline.
    AlignCaptionBaseline(*urlLabel, TextBaseline(*txtURL_));

    connect(displayButton_, &QPushButton::clicked, this, &RequestCreationForm::DisplayClicked);
    connect(postButton_, &QPushButton::clicked, this, &RequestCreationForm::PostClicked);
    connect(clearValuesButton_, &QPushButton::clicked, this,
            &RequestCreationForm::ClearValuesClicked);
    connect(exitButton_, &QPushButton::clicked, this, &RequestCreationForm::ExitClicked);
    // The clicked signal comes from the user's action and not from setChecked(), so these two
    // handlers do not set each other off.
    connect(rdoIE_, &QRadioButton::clicked, this, [this] { rdoNotepad_->setChecked(false); });
    connect(rdoNotepad_, &QRadioButton::clicked, this, [this] { rdoIE_->setChecked(false); });
}

void RequestCreationForm::BuildIdentification(QWidget* frame4) {
    auto* frame1 = AddFrame(frame4, "Frame1", "Identification", ToPixels({240, 360, 4215, 1335}));
    // Filled in row order and then handed to the members by index.
    std::array<QLineEdit*, kIdentificationRows.size()> boxes{};
    for (std::size_t i = 0; i < kIdentificationRows.size(); ++i) {
        const FieldRow& row = kIdentificationRows[i];
        QLabel* label = AddLabel(frame1, row.labelName, row.caption, row.label, Anchor::Right);
        boxes[i] = AddLineEdit(frame1, row.boxName, row.box, row.caption);
        AlignCaptionBaseline(*label, TextBaseline(*boxes[i]));
    }
    txtUserID_ = boxes[0];
    txtPassword_ = boxes[1];
    txtProductRequest_ = boxes[2];

    txtUserID_->setText(QString::fromLatin1(kStartUserID));
    // Only the display is masked; text() still returns what was typed, which ReadFormValues relies
    // on.
    txtPassword_->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk, shown instead of the style's own masking character.
    txtPassword_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    txtPassword_->setToolTip(QString::fromLatin1(kPasswordTooltip));
    txtProductRequest_->setText(QString::fromLatin1(kStartProductRequest));
}

void RequestCreationForm::BuildRecords(QWidget* frame4) {
    auto* frame3 = AddFrame(frame4, "Frame3", "QEVRecords", ToPixels({240, 1800, 4455, 8415}));

    auto* frame2 = AddFrame(frame3, "Frame2", "DateTime", ToPixels({120, 240, 3975, 975}));
    std::array<QLineEdit*, kDateTimeRows.size()> boxes{};
    for (std::size_t i = 0; i < kDateTimeRows.size(); ++i) {
        const FieldRow& row = kDateTimeRows[i];
        QLabel* label = AddLabel(frame2, row.labelName, row.caption, row.label, Anchor::Right);
        boxes[i] = AddLineEdit(frame2, row.boxName, row.box, row.caption);
        AlignCaptionBaseline(*label, TextBaseline(*boxes[i]));
        boxes[i]->setToolTip(QString::fromLatin1(kDateTimeTooltip));
    }
    txtStartDateTime_ = boxes[0];
    txtEndDateTime_ = boxes[1];

    auto* frame13 =
        AddFrame(frame3, "Frame13", "CurrentRegistrationStatus", ToPixels({120, 1320, 3975, 675}));
    cboCurrentRegStatus_ =
        Place(new QComboBox(frame13), "cboCurrentRegStatus", ToPixels({480, 240, 3015, 315}));
    cboCurrentRegStatus_->setFont(FormFont());
    // The list has no label of its own, so the title of the frame around it serves as its name for
    // a screen reader.
    cboCurrentRegStatus_->setAccessibleName(frame13->title());

    // One index serves the kinds, their info and their placements, and identifierBoxes_ keeps the
    // same order. ReadFormValues and MendAt depend on that when they pair box i with
    // kIdentifierKindInfo[i].
    for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
        const IdentifierKindInfo& info = kIdentifierKindInfo[i];
        const IdentifierBoxPlacement& place = kIdentifierBoxPlacements[i];
        AddLabel(frame3, place.labelName, info.labelCaption, place.label, Anchor::Centre);
        identifierBoxes_[i] = AddMultiLineBox(frame3, info.box, place.box, info.labelCaption);
    }
}

void RequestCreationForm::BuildRequestedData(QWidget* frame4) {
    // Kept as a member because SetTabOrder asks which check boxes lie inside it.
    requestedDataFrame_ =
        AddFrame(frame4, "Frame5", "RequestedData", ToPixels({4800, 240, 5295, 11055}));

    for (const GroupFramePlacement& placement : kGroupFramePlacements) {
        // Each placement's group must be listed in kRequestedDataGroups, since the result is used
        // below without a test for the end.
        const auto caption = std::find_if(
            kRequestedDataGroups.begin(), kRequestedDataGroups.end(),
            [&](const RequestedDataGroupInfo& info) { return info.group == placement.group; });
        QRect geometry = ToPixels(placement.rect);
        if (placement.windowChild) {
            // A frame that belongs to the window needs window coordinates to appear in the same
            // spot. With Frame4 at (0, 600) and Frame5 at (4800, 240) inside it, a group at (120,
            // 360) would land at (4920, 1200) in twips, rounding aside.
            geometry.moveTopLeft(requestedDataFrame_->mapTo(this, geometry.topLeft()));
        }
        // The cast gives both branches of the conditional the same pointer type.
        CaptionFrame* frame =
            AddFrame(placement.windowChild ? static_cast<QWidget*>(this) : requestedDataFrame_,
                     placement.frameName, caption->element, geometry);
        if (placement.windowChild) {
            // Keeps the frame above Frame4, its sibling in the window, which covers the same area.
            frame->raise();
        }

        // Counts within the group, so the order of ItemsOfGroup() decides which place each box
        // gets.
        int indexInGroup = 0;
        for (const RequestedDataItem& item : ItemsOfGroup(placement.group)) {
            const BoxPlacement place = PlaceRequestedDataBox(placement, indexInGroup++);
            BoxCaption* caption = AddBoxCaption(frame, item.labelName, item.labelCaption,
                                                {place.labelX, place.labelY, 0, kBoxLabelHeight});

            const bool windowLevel = std::find(kWindowLevelBoxes.begin(), kWindowLevelBoxes.end(),
                                               item.box) != kWindowLevelBoxes.end();
            QRect boxGeometry = ToPixels(place.box);
            // The same shift as for the frames: the place is given within the group's frame, but
            // the parent is the window. The form is an ancestor of the frame in either case, as
            // mapTo() requires.
            if (windowLevel) {
                boxGeometry.moveTopLeft(frame->mapTo(this, boxGeometry.topLeft()));
            }
            auto* box = Place(new QCheckBox(windowLevel ? static_cast<QWidget*>(this) : frame),
                              item.box, boxGeometry);
            box->setFont(FormFont());
            // The box shows no text: its label beside it is its name.
            box->setAccessibleName(FromUtf8(item.labelCaption));
            // The caption stays in the frame even when the box belongs to the window, so the two
            // are tied by a pointer and not by a common parent.
            caption->SetBox(box);
            // The group's frame may itself have been raised above, so the box has to be raised
            // after it or it would be hidden.
            if (windowLevel) {
                box->raise();
            }
            // Positions count from 1, so position 1 goes to slot 0. ReadFormValues copies slot i
            // to value i, which makes the position, not the place on screen, decide where a tick
            // ends up.
            requestedDataBoxes_[static_cast<std::size_t>(item.position - 1)] = box;
        }
    }
}

void RequestCreationForm::LoadStatusList() {
    for (std::string_view entry : RegistrationStatusValues) {
        cboCurrentRegStatus_->addItem(FromUtf8(entry));
    }
    // A combo box selects its first entry as soon as one is added, so the choice is taken back
    // after the loop. Until the user picks a status, the request values keep their default for it.
    cboCurrentRegStatus_->setCurrentIndex(-1);
}

void RequestCreationForm::SetTabOrder() {
    std::vector<QWidget*> order = {txtUserID_,        txtPassword_,    txtProductRequest_,
                                   txtStartDateTime_, txtEndDateTime_, cboCurrentRegStatus_};
    order.insert(order.end(), identifierBoxes_.begin(), identifierBoxes_.end());
    for (QCheckBox* box : requestedDataBoxes_) {
        // Boxes outside Frame5, whether window-level or in a window-level group, are passed over
        // here; the ones named in kTabOrderTail are added after the URL box.
        if (requestedDataFrame_->isAncestorOf(box)) {
            order.push_back(box);
        }
    }
    // Both option buttons are in the chain, but their focus policies let Tab stop only at the
    // selected one.
    order.insert(order.end(), {clearValuesButton_, exitButton_, displayButton_, postButton_,
                               rdoNotepad_, rdoIE_, txtURL_});
    for (std::string_view name : kTabOrderTail) {
        // The name must match one given in BuildRequestedData, as findChild() returns null for an
        // unknown one.
        order.push_back(findChild<QCheckBox*>(FromUtf8(name)));
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Each call puts the second widget right after the first, so the pairs must run from front
        // to back: A to B, then B to C.
        setTabOrder(order[i - 1], order[i]);
    }
}

// Collects a snapshot of the form, without checking any of it. The URL and the choice of viewer
// are read separately.
RequestFormValues RequestCreationForm::ReadFormValues() const {
    RequestFormValues values;
    values.varUserID = ToUtf8Exactly(txtUserID_->text());
    values.varPassword = ToUtf8Exactly(txtPassword_->text());
    values.varProductRequest = ToUtf8Exactly(txtProductRequest_->text());
    values.varStartDateTime = ToUtf8Exactly(txtStartDateTime_->text());
    values.varEndDateTime = ToUtf8Exactly(txtEndDateTime_->text());
    // Index -1 means nothing is chosen, and the field keeps its default.
    if (cboCurrentRegStatus_->currentIndex() >= 0) {
        values.varCurrentRegStatus = ToUtf8Exactly(cboCurrentRegStatus_->currentText());
    }
    for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
        // The info row holds a pointer to the member of RequestFormValues that this box fills.
        values.*kIdentifierKindInfo[i].field = ReadMultiLineText(*identifierBoxes_[i]);
    }
    for (std::size_t i = 0; i < kRequestedDataCount; ++i) {
        values.varRequestedData[i] = CheckValueOf(requestedDataBoxes_[i]->checkState());
    }
    return values;
}

std::string RequestCreationForm::UrlText() const {
    return ReadMultiLineText(*txtURL_);
}

// Looks at one button only, so the answer is Notepad whenever IE is not selected.
OutputViewer RequestCreationForm::SelectedViewer() const {
    return rdoIE_->isChecked() ? OutputViewer::IE : OutputViewer::Notepad;
}

void RequestCreationForm::DisplayClicked() {
    DisplayRequest(environment_, ReadFormValues(), SelectedViewer());
}

void RequestCreationForm::PostClicked() {
    // The URL goes along as its own argument, since ReadFormValues() leaves it out.
    PostRequest(environment_, ReadFormValues(), UrlText(), SelectedViewer());
}

// Empties the record criteria and the ticks. The identification fields, the URL and the choice of
// viewer stay as they are.
void RequestCreationForm::ClearValuesClicked() {
    for (QPlainTextEdit* box : identifierBoxes_) {
        // This also drops the box's undo history, so the user cannot bring a cleared list back
        // with Undo.
        box->clear();
    }
    txtStartDateTime_->clear();
    txtEndDateTime_->clear();
    for (QCheckBox* box : requestedDataBoxes_) {
        box->setCheckState(Qt::Unchecked);
    }
    // Selects the first entry, unlike the start of the program, when nothing is selected. The next
    // request therefore carries that entry's text as its status.
    cboCurrentRegStatus_->setCurrentIndex(0);
}

void RequestCreationForm::ExitClicked() {
    // Closes the top-level window, which need not be the form itself if the form has a parent.
    window()->close();
}

void RequestCreationForm::ShowReport(const std::string& report,
                                     const std::vector<ReportOrigin>& origins) {
    // Returns only when the user has closed the box, so the focus set afterwards is not lost to
    // it.
    ShowMessageBox(this, report, ReportDetails(origins));
    // Only the first origin is selected, though the details list them all. A report without
    // origins leaves focus and selection alone.
    if (!origins.empty()) {
        MendAt(origins.front());
    }
}

// Finds the control that the origin's subject names, selects the faulty text if it is a text box,
// and moves the focus there. The switch sets at most one of the three pointers, and its kind
// decides whether there is text to select.
void RequestCreationForm::MendAt(const ReportOrigin& origin) {
    QLineEdit* line = nullptr;
    QPlainTextEdit* lines = nullptr;
    QWidget* control = nullptr;
    switch (origin.subject) {
        case ReportSubject::UserID:
            line = txtUserID_;
            break;
        case ReportSubject::Password:
            line = txtPassword_;
            break;
        case ReportSubject::ProductRequest:
            line = txtProductRequest_;
            break;
        case ReportSubject::StartDateTime:
            line = txtStartDateTime_;
            break;
        case ReportSubject::EndDateTime:
            line = txtEndDateTime_;
            break;
        case ReportSubject::CurrentRegStatus:
            control = cboCurrentRegStatus_;
            break;
        case ReportSubject::RequestedData:
            // The subject covers all the check boxes, so the first one stands for the group.
            control = requestedDataBoxes_.front();
            break;
        case ReportSubject::DUNS:
        case ReportSubject::CAGE:
        case ReportSubject::SSN:
        case ReportSubject::TIN:
            for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
                // The subject leads to the box by way of its index in the info table.
                if (kIdentifierKindInfo[i].subject == origin.subject) {
                    lines = identifierBoxes_[i];
                }
            }
            break;
    }
    if (line != nullptr) {
        SelectOrigin(*line, origin);
        // From here on a text box is treated like any other control that takes the focus.
        control = line;
    } else if (lines != nullptr) {
        SelectOrigin(*lines, origin);
        control = lines;
    }
    if (control != nullptr) {
        // The reason matters: on focus by Tab or a shortcut QLineEdit selects its whole text,
        // which would replace the selection just made.
        control->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace qevxml
