// Sends a request the way Send does, for the browser test to compare with what Chromium posts.
//
//   send_poster URL USERID PASSWORD DUNS
//
// The request is the browser test's (browser_test_request.h). URL is the URL box's
// text. Exits 0 once the receiver has answered.
#include <QCoreApplication>
#include <iostream>
#include <string>

#include "browser_test_request.h"
#include "output/form_post.h"
#include "request/request_builder.h"
#include "send/request_sender.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::cerr << "usage: send_poster URL USERID PASSWORD DUNS\n";
        return 2;
    }
    const qevxml::RequestFormValues values =
        qevxml::testing::BrowserTestRequest(argv[2], argv[3], argv[4]);
    bool messageShown = false;
    const std::string request =
        qevxml::CreateRequestXML(values, [&](const std::string& message, const auto&) {
            std::cerr << "message: " << message << '\n';
            messageShown = true;
        });
    if (messageShown) {
        return 1;
    }
    qevxml::RequestSender sender;
    int exitCode = 1;
    const std::string error =
        sender.Start(qevxml::FormActionUrl(argv[1]), qevxml::FormPostBody(request), {},
                     [&](qevxml::SendResult result) {
                         if (result.outcome != qevxml::SendResult::Ending::Answered) {
                             std::cerr << "send: " << result.error << '\n';
                         }
                         exitCode = result.outcome == qevxml::SendResult::Ending::Answered ? 0 : 1;
                         QCoreApplication::quit();
                     });
    if (!error.empty()) {
        std::cerr << "send: " << error << '\n';
        return 1;
    }
    QCoreApplication::exec();
    return exitCode;
}
