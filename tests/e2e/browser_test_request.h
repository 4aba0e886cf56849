// The request of the browser test, which the post page and Send must both post: the account
// and DUNS box from the command line, BasicInfo and PhysicalAddress ticked.
#pragma once

#include "request/request_values.h"

namespace qevxml::testing {

inline RequestFormValues BrowserTestRequest(const char* userId, const char* password,
                                            const char* duns) {
    RequestFormValues values;
    values.varUserID = userId;
    values.varPassword = password;
    values.varProductRequest = "MASTERXML";
    values.varDUNS = duns;
    values.varRequestedData[0] = kTicked;
    values.varRequestedData[1] = kTicked;
    return values;
}

}  // namespace qevxml::testing
