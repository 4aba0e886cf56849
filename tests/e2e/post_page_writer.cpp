// Writes the post page for the browser test through the real HTTPS POST flow.
//
//   post_page_writer FOLDER URL USERID PASSWORD DUNS
//
// FOLDER stands for the application folder. The request is the browser test's
// (browser_test_request.h).
// Prints the path that the viewer would have been started on, and writes the request document
// the page must post to FOLDER/expected-request.xml. Any message means failure.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "browser_test_request.h"
#include "output/post_page.h"
#include "request/request_builder.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: post_page_writer FOLDER URL USERID PASSWORD DUNS\n";
        return 2;
    }
    const qevxml::RequestFormValues values =
        qevxml::testing::BrowserTestRequest(argv[3], argv[4], argv[5]);

    bool messageShown = false;
    std::vector<std::string> viewerArguments;
    const qevxml::OutputEnvironment environment{
        argv[1],
        [&](const std::string& message) {
            std::cerr << "message: " << message << '\n';
            messageShown = true;
        },
        [&](const std::string&, const std::vector<std::string>& arguments) {
            viewerArguments = arguments;  // the browser test opens the page itself
            return qevxml::Outcome::Done();
        },
        [](const std::string& name) { return "/test/" + name; },
        {},
        [&](const std::string& report, const std::vector<qevxml::ReportOrigin>&) {
            std::cerr << "report: " << report << '\n';
            messageShown = true;
        },
    };
    qevxml::PostRequest(environment, values, argv[2], qevxml::OutputViewer::IE);
    if (messageShown || viewerArguments.size() != 1) {
        return 1;
    }

    const std::string request = qevxml::CreateRequestXML(values, environment.showReport);
    std::ofstream(std::string(argv[1]) + "/expected-request.xml", std::ios::binary) << request;
    std::cout << viewerArguments[0] << '\n';
    return 0;
}
