// The vocabulary of a request, in sections:
//
//   The values record     RequestFormValues, what the window hands to every rule
//   Single-line fields    one row for each of the five text boxes and the status list
//   Identifier kinds      one row for each of the four lists: box, length rule, message, elements
//   Field names           how messages and captions name a field
//   Requested data        the catalogue of the 33 items and their eight groups
//   Registration status   the status list's entries
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "report_origin.h"

namespace qevxml {

// ----- The values record -----
//
// The window reads every control into one record; the rules, the report and the document see
// nothing else.
//
// Example:
//   RequestFormValues values;
//   values.varDUNS = "123456789\r\n987654321";  // two lines of the DUNS box
//   values.varRequestedData[0] = kTicked;       // position 1, BasicInfo

// The state of a requested-data box. Rules test for ticked or unticked exactly, so a grayed box,
// which the window never sets, is neither requested nor counted as left out.
using CheckValue = std::int16_t;
inline constexpr CheckValue kUnticked = 0;
inline constexpr CheckValue kTicked = 1;
inline constexpr CheckValue kGrayed = 2;

inline constexpr std::size_t kRequestedDataCount = 33;

// The window's values for one build, in UTF-8, with the multi-line boxes' line breaks as CR LF.
// Nothing is trimmed or changed on the way: a blank is part of a value.
struct RequestFormValues {
    std::string varUserID;
    std::string varPassword;
    std::string varProductRequest;
    std::string varStartDateTime;
    std::string varEndDateTime;
    std::string varCurrentRegStatus;
    std::string varDUNS;
    std::string varCAGE;
    std::string varSSN;
    std::string varTIN;
    // In catalogue position order: index 0 is position 1.
    std::array<CheckValue, kRequestedDataCount> varRequestedData{};

    bool operator==(const RequestFormValues&) const = default;
};

// ----- Single-line fields -----
//
// Each of the six has one row, walked wherever the six are handled alike: their names in
// messages, the sendable-text rule, the document, the window's controls and the report's
// selection.
//
// Example:
//   FindSingleLineField(ReportSubject::EndDateTime)->control == "txtEndDateTime"
//   FindSingleLineField(ReportSubject::DUNS) == nullptr

// Everything about one single-line field, in record order: the five text boxes, then the status
// list. The document holds the identification fields always, and a search criterion only when
// it holds text, in its group's element when it has one.
struct SingleLineFieldInfo {
    std::string RequestFormValues::*field;
    std::string_view control;  // control name of its box or list
    std::string_view caption;  // names the field in messages; its label or frame shows it
    ReportSubject subject;
    std::string_view element;  // holds its value in the document
    std::string_view group;    // the element around it: Identification, DateTime, or none
};

inline constexpr std::string_view kIdentificationElement = "Identification";

inline constexpr std::array<SingleLineFieldInfo, 6> kSingleLineFieldInfo = {{
    {&RequestFormValues::varUserID, "txtUserID", "UserID", ReportSubject::UserID, "UserID",
     kIdentificationElement},
    {&RequestFormValues::varPassword, "txtPassword", "Password", ReportSubject::Password,
     "Password", kIdentificationElement},
    {&RequestFormValues::varProductRequest, "txtProductRequest", "ProductRequest",
     ReportSubject::ProductRequest, "ProductRequest", kIdentificationElement},
    {&RequestFormValues::varStartDateTime, "txtStartDateTime", "StartDateTime",
     ReportSubject::StartDateTime, "StartDateTime", "DateTime"},
    {&RequestFormValues::varEndDateTime, "txtEndDateTime", "EndDateTime",
     ReportSubject::EndDateTime, "EndDateTime", "DateTime"},
    {&RequestFormValues::varCurrentRegStatus, "cboCurrentRegStatus", "CurrentRegistrationStatus",
     ReportSubject::CurrentRegStatus, "CurrentRegistrationStatus", ""},
}};

// The row of a single-line field, or nullptr for a subject that is not one.
constexpr const SingleLineFieldInfo* FindSingleLineField(ReportSubject subject) {
    for (const SingleLineFieldInfo& info : kSingleLineFieldInfo) {
        if (info.subject == subject) {
            return &info;
        }
    }
    return nullptr;
}

// ----- Identifier kinds -----
//
// The four multi-line boxes each hold a list of one kind of identifier; a kind's row says
// everything that differs between them.
//
// Example:
//   kIdentifierKindInfo[0].validLengths == (1ull << 9) | (1ull << 13)  // DUNS: 9 or 13

// The order of the lists in the report and in the document.
enum class IdentifierKind { DUNS, CAGE, SSN, TIN };
inline constexpr std::array<IdentifierKind, 4> kIdentifierKinds = {
    IdentifierKind::DUNS, IdentifierKind::CAGE, IdentifierKind::SSN, IdentifierKind::TIN};

inline constexpr std::string_view kDunsLengthMessage =
    "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). Please correct "
    "and try again.";
inline constexpr std::string_view kCageLengthMessage =
    "**CAGE codes are invalid, (must be 5 alphanumeric characters long). Please correct and try "
    "again.";
inline constexpr std::string_view kSsnLengthMessage =
    "**SocialSecurityNumber codes are invalid, (must be 9 numbers long). Please correct and try "
    "again.";
inline constexpr std::string_view kTinLengthMessage =
    "**TaxpayerIdentificationNumber codes are invalid, (cannot be longer than 30 characters). "
    "Please correct and try again.";

// Everything about one kind of identifier list.
struct IdentifierKindInfo {
    IdentifierKind kind;
    std::string_view box;  // control name of its text box
    std::string_view
        labelCaption;  // caption of the label above the box; names the field in messages
    std::string RequestFormValues::*field;
    ReportSubject subject;
    // Bit n set: an item of n characters passes; none of 64 or more does. Only the length is
    // tested: nine letters pass as an SSN.
    std::uint64_t validLengths;
    std::string_view lengthMessage;  // one report line per item whose length is not valid
    std::string_view listElement;    // holds the kind's items in the document
    std::string_view valueElement;   // holds one item
};

inline constexpr std::array<IdentifierKindInfo, 4> kIdentifierKindInfo = {{
    {IdentifierKind::DUNS, "txtDUNS", "DUNS", &RequestFormValues::varDUNS, ReportSubject::DUNS,
     (1ull << 9) | (1ull << 13), kDunsLengthMessage, "DUNS", "DUNSValue"},
    {IdentifierKind::CAGE, "txtCAGE", "CAGE", &RequestFormValues::varCAGE, ReportSubject::CAGE,
     1ull << 5, kCageLengthMessage, "CAGE", "CAGEValue"},
    {IdentifierKind::SSN, "txtSSN", "SocialSecurityNumber", &RequestFormValues::varSSN,
     ReportSubject::SSN, 1ull << 9, kSsnLengthMessage, "SocialSecurityNumber", "SSNValue"},
    {IdentifierKind::TIN, "txtTIN", "TaxpayerIdentificationNumber", &RequestFormValues::varTIN,
     ReportSubject::TIN, (1ull << 31) - 1, kTinLengthMessage, "TaxpayerIdentificationNumber",
     "TINValue"},
}};

// ----- Field names -----

// A field's name in messages and in the window's captions: "UserID", "DUNS",
// "CurrentRegistrationStatus", "RequestedData", ...
std::string_view FieldName(ReportSubject subject);

// ----- Requested data -----
//
// One catalogue row per check box drives the window's layout, Clear Values and the document.
//
// Example:
//   ItemsOfGroup(RequestedDataGroup::EDIDetails)  // positions 28 and 29: EDIValues, EDIPOC

// Groups in document order; the Ungrouped item (position 33) is written after the last group,
// in no group's element.
enum class RequestedDataGroup {
    GeneralInfo,
    CorporateInfo,
    GoodsAndServices,
    FinancialInfo,
    POC,
    EDIDetails,
    DunAndBradstreetLinkage,
    Ungrouped,
};

struct RequestedDataItem {
    int position;  // 1 to 33
    std::string_view box;
    std::string_view labelName;
    std::string_view labelCaption;
    std::string_view element;
    RequestedDataGroup group;
};

// The one table of the 33 requested-data items, in position order. Within a group the positions
// run down the left column of the group's frame first, then down the right column. The label of
// position 27 says "Personal" where its element says "Partner".
inline constexpr std::array<RequestedDataItem, kRequestedDataCount> RequestedDataCatalogue = {{
    {1, "chkBasicInfo", "Label10", "BasicInfo", "BasicInfo", RequestedDataGroup::GeneralInfo},
    {2, "chkPhysicalAddress", "Label11", "PhysicalAddress", "PhysicalAddress",
     RequestedDataGroup::GeneralInfo},
    {3, "chkMailingAddress", "Label12", "MailingAddress", "MailingAddress",
     RequestedDataGroup::GeneralInfo},
    {4, "chkBusinessType", "Label14", "BusinessType", "BusinessType",
     RequestedDataGroup::CorporateInfo},
    {5, "chkSBACertification", "Label45", "SmallBusinessAdministrationCertification",
     "SmallBusinessAdministrationCertification", RequestedDataGroup::CorporateInfo},
    {6, "chkSoleProprietorshipPOC", "Label15", "SoleProprietorshipPOC", "SoleProprietorshipPOC",
     RequestedDataGroup::CorporateInfo},
    {7, "chkPartyPerformingCertPOC", "Label16", "PartyPerformingCertificationPOC",
     "PartyPerformingCertificationPOC", RequestedDataGroup::CorporateInfo},
    {8, "chkNAICS", "Label17", "NorthAmericanIndustryClassificationSystem",
     "NorthAmericanIndustryClassificationSystem", RequestedDataGroup::GoodsAndServices},
    {9, "chkSIC", "Label18", "StandardIndustrialClassification", "StandardIndustrialClassification",
     RequestedDataGroup::GoodsAndServices},
    {10, "chkFSC", "Label19", "FederalSupplyClassification", "FederalSupplyClassification",
     RequestedDataGroup::GoodsAndServices},
    {11, "chkPSC", "Label20", "ProductServiceCode", "ProductServiceCode",
     RequestedDataGroup::GoodsAndServices},
    {12, "chkEFT", "Label21", "ElectronicFundsTransfer", "ElectronicFundsTransfer",
     RequestedDataGroup::FinancialInfo},
    {13, "chkACH", "Label22", "AutomatedClearingHouse", "AutomatedClearingHouse",
     RequestedDataGroup::FinancialInfo},
    {14, "chkRemittanceInfo", "Label23", "RemittanceInfo", "RemittanceInfo",
     RequestedDataGroup::FinancialInfo},
    {15, "chkAccountReceivePOC", "Label24", "AccountsReceivablePOC", "AccountsReceivablePOC",
     RequestedDataGroup::FinancialInfo},
    {16, "chkQEVPOC", "Label27", "QEVPOC", "QEVPOC", RequestedDataGroup::POC},
    {17, "chkQEVAltPOC", "Label28", "QEVAlternatePOC", "QEVAlternatePOC", RequestedDataGroup::POC},
    {18, "chkGovtBusPOC", "Label29", "GovernmentBusinessPOC", "GovernmentBusinessPOC",
     RequestedDataGroup::POC},
    {19, "chkGovtBusAltPOC", "Label30", "GovernmentBusinessAlternatePOC",
     "GovernmentBusinessAlternatePOC", RequestedDataGroup::POC},
    {20, "chkPastPerformPOC", "Label33", "PastPerformancePOC", "PastPerformancePOC",
     RequestedDataGroup::POC},
    {21, "chkPastPerformAltPOC", "Label34", "PastPerformanceAlternatePOC",
     "PastPerformanceAlternatePOC", RequestedDataGroup::POC},
    {22, "chkElecBusPOC", "Label31", "ElectronicBusinessPOC", "ElectronicBusinessPOC",
     RequestedDataGroup::POC},
    {23, "chkElecBusAltPOC", "Label32", "ElectronicBusinessAlternatePOC",
     "ElectronicBusinessAlternatePOC", RequestedDataGroup::POC},
    {24, "chkPrevBusName", "Label35", "PreviousBusinessNamePOC", "PreviousBusinessNamePOC",
     RequestedDataGroup::POC},
    {25, "chkGovtParent", "Label36", "GovernmentParentPOC", "GovernmentParentPOC",
     RequestedDataGroup::POC},
    {26, "chkCorporatePOC", "Label37", "CorporatePOC", "CorporatePOC", RequestedDataGroup::POC},
    {27, "chkMPIN", "Label38", "MarketingPersonalIdentificationNumber",
     "MarketingPartnerIdentificationNumber", RequestedDataGroup::POC},
    {28, "chkEDIinfo", "Label25", "EDIValues", "EDIValues", RequestedDataGroup::EDIDetails},
    {29, "chkEDIPOC", "Label26", "EDIPOC", "EDIPOC", RequestedDataGroup::EDIDetails},
    {30, "chkHeadquartersParent", "Label41", "HeadquartersParentPOC", "HeadquartersParentPOC",
     RequestedDataGroup::DunAndBradstreetLinkage},
    {31, "chkGlobalUltimate", "Label40", "GlobalUltimatePOC", "GlobalUltimatePOC",
     RequestedDataGroup::DunAndBradstreetLinkage},
    {32, "chkDomesticUltimate", "Label39", "DomesticUltimatePOC", "DomesticUltimatePOC",
     RequestedDataGroup::DunAndBradstreetLinkage},
    {33, "chkDNBMonitoring", "Label43", "DunAndBradstreetMonitoring", "DunAndBradstreetMonitoring",
     RequestedDataGroup::Ungrouped},
}};

struct RequestedDataGroupInfo {
    RequestedDataGroup group;
    std::string_view element;       // holds the group's items in the document; none when empty
    std::string_view frameCaption;  // of the frame that holds its boxes in the window
};

// The eight groups in document order. A group's frame is captioned with its element's name; the
// ungrouped item's frame, with the item's.
inline constexpr std::array<RequestedDataGroupInfo, 8> kRequestedDataGroups = {{
    {RequestedDataGroup::GeneralInfo, "GeneralInfo", "GeneralInfo"},
    {RequestedDataGroup::CorporateInfo, "CorporateInfo", "CorporateInfo"},
    {RequestedDataGroup::GoodsAndServices, "GoodsAndServices", "GoodsAndServices"},
    {RequestedDataGroup::FinancialInfo, "FinancialInfo", "FinancialInfo"},
    {RequestedDataGroup::POC, "POC", "POC"},
    {RequestedDataGroup::EDIDetails, "EDIDetails", "EDIDetails"},
    {RequestedDataGroup::DunAndBradstreetLinkage, "DunAndBradstreetLinkage",
     "DunAndBradstreetLinkage"},
    {RequestedDataGroup::Ungrouped, "", "DunAndBradstreetMonitoring"},
}};

// The items of a group in position order (positions of a group are contiguous).
std::span<const RequestedDataItem> ItemsOfGroup(RequestedDataGroup group);

// ----- Registration status -----

// The status list's entries in list order; the empty entry means no status criterion.
inline constexpr std::array<std::string_view, 4> RegistrationStatusValues = {"", "ACTIVE",
                                                                             "EXPIRED", "DELETED"};

}  // namespace qevxml
