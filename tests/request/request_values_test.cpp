/*
 * Checks the catalogue of requested data against a written-out table of groups and element names.
 * Group order, order inside a group and position numbers depend on one another, so adding or
 * moving an item means changing the table and the end value together.
 */
#include "request/request_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qevxml {
namespace {

TEST(RequestedDataCatalogue, GroupsHoldTheirItemsInPositionOrder) {
    const struct {
        RequestedDataGroup group;
        std::vector<std::string_view> elements;
    } expected[] = {
        {RequestedDataGroup::GeneralInfo, {"BasicInfo", "PhysicalAddress", "MailingAddress"}},
        {RequestedDataGroup::CorporateInfo,
         {"BusinessType", "SmallBusinessAdministrationCertification", "SoleProprietorshipPOC",
          "PartyPerformingCertificationPOC"}},
        {RequestedDataGroup::GoodsAndServices,
         {"NorthAmericanIndustryClassificationSystem", "StandardIndustrialClassification",
          "FederalSupplyClassification", "ProductServiceCode"}},
        {RequestedDataGroup::FinancialInfo,
         {"ElectronicFundsTransfer", "AutomatedClearingHouse", "RemittanceInfo",
          "AccountsReceivablePOC"}},
        {RequestedDataGroup::POC,
         {"QEVPOC", "QEVAlternatePOC", "GovernmentBusinessPOC", "GovernmentBusinessAlternatePOC",
          "PastPerformancePOC", "PastPerformanceAlternatePOC", "ElectronicBusinessPOC",
          "ElectronicBusinessAlternatePOC", "PreviousBusinessNamePOC", "GovernmentParentPOC",
          "CorporatePOC", "MarketingPartnerIdentificationNumber"}},
        {RequestedDataGroup::EDIDetails, {"EDIValues", "EDIPOC"}},
        {RequestedDataGroup::DunAndBradstreetLinkage,
         {"HeadquartersParentPOC", "GlobalUltimatePOC", "DomesticUltimatePOC"}},
        {RequestedDataGroup::Ungrouped, {"DunAndBradstreetMonitoring"}},
    };
    // The count runs on across the groups: GeneralInfo takes 1 to 3, CorporateInfo 4 to 7, and so
    // on up to Ungrouped at 33. A gap, a repeat or a swap between groups therefore fails.
    int position = 1;
    for (const auto& group : expected) {
        std::vector<std::string_view> elements;
        for (const RequestedDataItem& item : ItemsOfGroup(group.group)) {
            EXPECT_EQ(item.position, position++);
            elements.push_back(item.element);
        }
        EXPECT_EQ(elements, group.elements);
    }
    // The groups hold 3+4+4+4+12+2+3+1 = 33 items, and the increment after the last one leaves 34.
    EXPECT_EQ(position, 34);
}

TEST(RequestedDataCatalogue, OnlyPosition27ShowsAnotherCaption) {
    for (const RequestedDataItem& item : RequestedDataCatalogue) {
        // Fifteen items come before POC and this is the twelfth in it, hence position 27. Its
        // label says Personal where the element says Partner, so neither text can be derived from
        // the other.
        if (item.box == "chkMPIN") {
            EXPECT_EQ(item.labelCaption, "MarketingPersonalIdentificationNumber");
            EXPECT_EQ(item.element, "MarketingPartnerIdentificationNumber");
        } else {
            EXPECT_EQ(item.labelCaption, item.element) << item.box;
        }
    }
}

}  // namespace
}  // namespace qevxml
