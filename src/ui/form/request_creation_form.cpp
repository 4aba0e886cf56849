#include "ui/form/request_creation_form.h"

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

#include "output/display.h"
#include "output/post_page.h"
#include "ui/form/caption_frame.h"
#include "ui/form/form_layout.h"
#include "ui/form/multi_line_box.h"
#include "ui/form/origin_selection.h"
#include "ui/form/report_details.h"
#include "ui/form/single_line_box.h"
#include "ui/form/window_controls.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_edge.h"

namespace qevxml {

namespace {

constexpr TwipRect kClientArea{0, 0, 10350, 12225};
constexpr char kPasswordTooltip[] = "(Example: MASTERXML)";
constexpr char kDateTimeTooltip[] = "(Example: 1999-03-23-12:20:46)";
constexpr char kStartUserID[] = "TESTUSER";
constexpr char kStartProductRequest[] = "MASTERXML";

// A right-aligned caption and the single-line box that it names; box names and captions come
// from kSingleLineFieldInfo.
struct FieldRow {
    ReportSubject subject;
    const char* labelName;
    TwipRect label;
    TwipRect box;
};

constexpr std::array<FieldRow, 3> kIdentificationRows = {{
    {ReportSubject::UserID, "Label1", {600, 240, 735, 255}, {1440, 240, 2055, 285}},
    {ReportSubject::Password, "Label2", {600, 600, 735, 255}, {1440, 600, 2055, 285}},
    {ReportSubject::ProductRequest, "Label3", {120, 960, 1215, 255}, {1440, 960, 2055, 285}},
}};

constexpr std::array<FieldRow, 2> kDateTimeRows = {{
    {ReportSubject::StartDateTime, "Label4", {120, 240, 1095, 255}, {1320, 240, 2535, 285}},
    {ReportSubject::EndDateTime, "Label5", {120, 600, 1095, 255}, {1320, 600, 2535, 285}},
}};

// Where a single-line field's control is kept, in kSingleLineFieldInfo order.
std::size_t SingleLineIndex(ReportSubject subject) {
    return static_cast<std::size_t>(FindSingleLineField(subject) - kSingleLineFieldInfo.data());
}

// In kIdentifierKinds order; box names and captions come from kIdentifierKindInfo.
struct IdentifierBoxPlacement {
    const char* labelName;
    TwipRect label;
    TwipRect box;
};

constexpr std::array<IdentifierBoxPlacement, kIdentifierKinds.size()> kIdentifierBoxPlacements = {{
    {"Label6", {1560, 2040, 1095, 255}, {1080, 2280, 2055, 1215}},
    {"Label7", {1560, 3600, 1095, 255}, {1080, 3840, 2055, 1215}},
    {"Label8", {1320, 5160, 1575, 195}, {1080, 5400, 2055, 1215}},
    {"Label9", {1020, 6840, 2175, 195}, {1080, 7080, 2055, 1215}},
}};

Qt::Alignment AlignmentOf(Anchor anchor) {
    switch (anchor) {
        case Anchor::Left:
            return Qt::AlignLeft;
        case Anchor::Centre:
            return Qt::AlignHCenter;
        case Anchor::Right:
            return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

template <typename Widget>
Widget* Place(Widget* widget, std::string_view name, const QRect& geometry) {
    widget->setObjectName(FromUtf8(name));
    widget->setGeometry(geometry);
    return widget;
}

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
    label->setTextFormat(Qt::PlainText);
    label->setText(FromUtf8(caption));
    label->setAlignment(AlignmentOf(anchor) | Qt::AlignTop);
    FitLabelToCaption(*label, anchor);
    return label;
}

QLineEdit* AddLineEdit(QWidget* parent, std::string_view name, const TwipRect& rect,
                       std::string_view accessibleName) {
    auto* box = Place(new SingleLineBox(parent), name, ToPixels(rect));
    box->setFont(FormFont());
    box->setAccessibleName(FromUtf8(accessibleName));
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
    FitButtonToCaption(*option);
    return option;
}

// A check box's caption: the box's name on screen, and where its focus shows.
BoxCaption* AddBoxCaption(QWidget* parent, std::string_view name, std::string_view caption,
                          const TwipRect& rect) {
    auto* label = Place(new BoxCaption(FromUtf8(caption), parent), name, ToPixels(rect));
    label->setFont(FormFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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

QLineEdit* AddFieldRow(QWidget* frame, const FieldRow& row) {
    const SingleLineFieldInfo& info = *FindSingleLineField(row.subject);
    const std::string caption = std::string(info.caption) + ":";
    QLabel* label = AddLabel(frame, row.labelName, caption, row.label, Anchor::Right);
    QLineEdit* box = AddLineEdit(frame, info.control, row.box, caption);
    AlignCaptionBaseline(*label, TextBaseline(*box));
    return box;
}

// A line box's text, or the status list's selected entry (empty when none is selected).
std::string SingleLineText(const QWidget& control) {
    if (const auto* list = qobject_cast<const QComboBox*>(&control)) {
        return list->currentIndex() >= 0 ? ToUtf8Exactly(list->currentText()) : std::string{};
    }
    return ToUtf8Exactly(qobject_cast<const QLineEdit*>(&control)->text());
}

// The option group is one Tab stop, on the selected option; a click still focuses either.
void MakeOptionGroupOneStop(QRadioButton* first, QRadioButton* second) {
    const auto update = [first, second] {
        for (QRadioButton* option : {first, second}) {
            option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    QObject::connect(first, &QRadioButton::toggled, first, update);
    QObject::connect(second, &QRadioButton::toggled, second, update);
    update();
}

}  // namespace

RequestCreationForm::RequestCreationForm(const QString& defaultPassword,
                                         OutputEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    if (!environment_.showMessageBox) {
        environment_.showMessageBox = [this](const std::string& message) {
            ShowMessageBox(this, message);
        };
    }
    if (!environment_.showReport) {
        environment_.showReport = [this](const std::string& report,
                                         const std::vector<ReportOrigin>& origins) {
            ShowReport(report, origins);
        };
    }
    setObjectName(QStringLiteral("RequestCreationForm"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setFont(FormFont());
    setFixedSize(ToPixels(kClientArea).size());

    BuildTopBar();
    auto* frame4 = AddFrame(this, "Frame4", "QEVXMLRequest", ToPixels({0, 600, 10335, 11535}));
    BuildIdentification(frame4);
    BuildRecords(frame4);
    BuildRequestedData(frame4);

    LineBox(ReportSubject::Password)->setText(defaultPassword);
    LoadStatusList();
    SetTabOrder();
    LineBox(ReportSubject::UserID)->setFocus();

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
    rdoIE_->setChecked(true);
    MakeOptionGroupOneStop(rdoNotepad_, rdoIE_);

    constexpr std::string_view kUrlCaption = "QEVXML URL:";
    QLabel* urlLabel =
        AddLabel(frame12, "Label42", kUrlCaption, {5400, 300, 1095, 255}, Anchor::Left);
    PaintTopBarGrey(*urlLabel);
    txtURL_ = AddMultiLineBox(frame12, "txtURL", {6480, 240, 3735, 315}, kUrlCaption);
    txtURL_->setFont(UrlFont());
    // One line shows: let it follow the caret rather than wrap the address out of sight.
    txtURL_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Three pixels put its text on the line of the caption beside it.
    txtURL_->document()->setDocumentMargin(3);
    txtURL_->setPlainText(QString::fromLatin1(kStartUrl) + u'\n');
    KeepLabelLeftOf(*urlLabel, txtURL_->x());
    AlignCaptionBaseline(*urlLabel, TextBaseline(*txtURL_));

    connect(displayButton_, &QPushButton::clicked, this, &RequestCreationForm::DisplayClicked);
    connect(postButton_, &QPushButton::clicked, this, &RequestCreationForm::PostClicked);
    connect(clearValuesButton_, &QPushButton::clicked, this,
            &RequestCreationForm::ClearValuesClicked);
    connect(exitButton_, &QPushButton::clicked, this, &RequestCreationForm::ExitClicked);
    connect(rdoIE_, &QRadioButton::clicked, this, [this] { rdoNotepad_->setChecked(false); });
    connect(rdoNotepad_, &QRadioButton::clicked, this, [this] { rdoIE_->setChecked(false); });
}

QLineEdit* RequestCreationForm::LineBox(ReportSubject subject) const {
    return qobject_cast<QLineEdit*>(singleLineControls_[SingleLineIndex(subject)]);
}

QComboBox* RequestCreationForm::StatusList() const {
    return qobject_cast<QComboBox*>(
        singleLineControls_[SingleLineIndex(ReportSubject::CurrentRegStatus)]);
}

void RequestCreationForm::BuildIdentification(QWidget* frame4) {
    auto* frame1 = AddFrame(frame4, "Frame1", "Identification", ToPixels({240, 360, 4215, 1335}));
    for (const FieldRow& row : kIdentificationRows) {
        singleLineControls_[SingleLineIndex(row.subject)] = AddFieldRow(frame1, row);
    }

    LineBox(ReportSubject::UserID)->setText(QString::fromLatin1(kStartUserID));
    QLineEdit* password = LineBox(ReportSubject::Password);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    password->setToolTip(QString::fromLatin1(kPasswordTooltip));
    LineBox(ReportSubject::ProductRequest)->setText(QString::fromLatin1(kStartProductRequest));
}

void RequestCreationForm::BuildRecords(QWidget* frame4) {
    auto* frame3 = AddFrame(frame4, "Frame3", "QEVRecords", ToPixels({240, 1800, 4455, 8415}));

    auto* frame2 = AddFrame(frame3, "Frame2", "DateTime", ToPixels({120, 240, 3975, 975}));
    for (const FieldRow& row : kDateTimeRows) {
        QLineEdit* box = AddFieldRow(frame2, row);
        box->setToolTip(QString::fromLatin1(kDateTimeTooltip));
        singleLineControls_[SingleLineIndex(row.subject)] = box;
    }

    const SingleLineFieldInfo& status = *FindSingleLineField(ReportSubject::CurrentRegStatus);
    auto* frame13 = AddFrame(frame3, "Frame13", status.caption, ToPixels({120, 1320, 3975, 675}));
    auto* list = Place(new QComboBox(frame13), status.control, ToPixels({480, 240, 3015, 315}));
    list->setFont(FormFont());
    list->setAccessibleName(frame13->title());
    singleLineControls_[SingleLineIndex(status.subject)] = list;

    for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
        const IdentifierKindInfo& info = kIdentifierKindInfo[i];
        const IdentifierBoxPlacement& place = kIdentifierBoxPlacements[i];
        AddLabel(frame3, place.labelName, info.labelCaption, place.label, Anchor::Centre);
        identifierBoxes_[i] = AddMultiLineBox(frame3, info.box, place.box, info.labelCaption);
    }
}

void RequestCreationForm::BuildRequestedData(QWidget* frame4) {
    requestedDataFrame_ =
        AddFrame(frame4, "Frame5", "RequestedData", ToPixels({4800, 240, 5295, 11055}));

    for (const GroupFramePlacement& placement : kGroupFramePlacements) {
        const auto caption = std::find_if(
            kRequestedDataGroups.begin(), kRequestedDataGroups.end(),
            [&](const RequestedDataGroupInfo& info) { return info.group == placement.group; });
        const bool windowChild = IsWindowLevel(placement.frameName);
        QRect geometry = ToPixels(placement.rect);
        if (windowChild) {
            geometry.moveTopLeft(requestedDataFrame_->mapTo(this, geometry.topLeft()));
        }
        CaptionFrame* frame =
            AddFrame(windowChild ? static_cast<QWidget*>(this) : requestedDataFrame_,
                     placement.frameName, caption->frameCaption, geometry);
        if (windowChild) {
            frame->raise();
        }

        int indexInGroup = 0;
        for (const RequestedDataItem& item : ItemsOfGroup(placement.group)) {
            const BoxPlacement place = PlaceRequestedDataBox(placement, indexInGroup++);
            BoxCaption* caption = AddBoxCaption(frame, item.labelName, item.labelCaption,
                                                {place.labelX, place.labelY, 0, kBoxLabelHeight});

            const bool windowLevel = IsWindowLevel(item.box);
            QRect boxGeometry = ToPixels(place.box);
            if (windowLevel) {
                boxGeometry.moveTopLeft(frame->mapTo(this, boxGeometry.topLeft()));
            }
            auto* box = Place(new QCheckBox(windowLevel ? static_cast<QWidget*>(this) : frame),
                              item.box, boxGeometry);
            box->setFont(FormFont());
            // The box shows no text: its label beside it is its name.
            box->setAccessibleName(FromUtf8(item.labelCaption));
            caption->SetBox(box);
            if (windowLevel) {
                box->raise();
            }
            requestedDataBoxes_[static_cast<std::size_t>(item.position - 1)] = box;
        }
    }
}

void RequestCreationForm::LoadStatusList() {
    for (std::string_view entry : RegistrationStatusValues) {
        StatusList()->addItem(FromUtf8(entry));
    }
    StatusList()->setCurrentIndex(-1);
}

void RequestCreationForm::SetTabOrder() {
    std::vector<QWidget*> order(singleLineControls_.begin(), singleLineControls_.end());
    order.insert(order.end(), identifierBoxes_.begin(), identifierBoxes_.end());
    for (QCheckBox* box : requestedDataBoxes_) {
        if (requestedDataFrame_->isAncestorOf(box)) {
            order.push_back(box);
        }
    }
    order.insert(order.end(), {clearValuesButton_, exitButton_, displayButton_, postButton_,
                               rdoNotepad_, rdoIE_, txtURL_});
    std::vector<WindowLevelControl> last(kWindowLevelControls.begin(), kWindowLevelControls.end());
    std::sort(last.begin(), last.end(),
              [](const auto& a, const auto& b) { return a.lastInTabOrder < b.lastInTabOrder; });
    for (const WindowLevelControl& control : last) {
        auto* widget = findChild<QWidget*>(FromUtf8(control.name), Qt::FindDirectChildrenOnly);
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            order.push_back(box);
        } else {
            const QList<QCheckBox*> boxes = widget->findChildren<QCheckBox*>();
            order.insert(order.end(), boxes.begin(), boxes.end());
        }
    }
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

RequestFormValues RequestCreationForm::ReadFormValues() const {
    RequestFormValues values;
    for (std::size_t i = 0; i < kSingleLineFieldInfo.size(); ++i) {
        values.*kSingleLineFieldInfo[i].field = SingleLineText(*singleLineControls_[i]);
    }
    for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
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

OutputViewer RequestCreationForm::SelectedViewer() const {
    return rdoIE_->isChecked() ? OutputViewer::IE : OutputViewer::Notepad;
}

void RequestCreationForm::DisplayClicked() {
    DisplayRequest(environment_, ReadFormValues(), SelectedViewer());
}

void RequestCreationForm::PostClicked() {
    PostRequest(environment_, ReadFormValues(), UrlText(), SelectedViewer());
}

void RequestCreationForm::ClearValuesClicked() {
    for (QPlainTextEdit* box : identifierBoxes_) {
        box->clear();
    }
    LineBox(ReportSubject::StartDateTime)->clear();
    LineBox(ReportSubject::EndDateTime)->clear();
    for (QCheckBox* box : requestedDataBoxes_) {
        box->setCheckState(Qt::Unchecked);
    }
    StatusList()->setCurrentIndex(0);
}

void RequestCreationForm::ExitClicked() {
    window()->close();
}

void RequestCreationForm::ShowReport(const std::string& report,
                                     const std::vector<ReportOrigin>& origins) {
    ShowMessageBox(this, report, ReportDetails(origins));
    if (!origins.empty()) {
        MendAt(origins.front());
    }
}

QWidget* RequestCreationForm::ControlOf(ReportSubject subject) const {
    if (FindSingleLineField(subject) != nullptr) {
        return singleLineControls_[SingleLineIndex(subject)];
    }
    for (std::size_t i = 0; i < kIdentifierKinds.size(); ++i) {
        if (kIdentifierKindInfo[i].subject == subject) {
            return identifierBoxes_[i];
        }
    }
    return requestedDataBoxes_.front();
}

void RequestCreationForm::MendAt(const ReportOrigin& origin) {
    QWidget* control = ControlOf(origin.subject);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        SelectOrigin(*line, origin);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
        SelectOrigin(*lines, origin);
    }
    control->setFocus(Qt::OtherFocusReason);
}

}  // namespace qevxml
