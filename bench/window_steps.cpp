// The real window driven as a user drives it, one process per run: a list pasted from the
// clipboard with Ctrl+V, a character typed, Display and HTTPS POST with a fake viewer on PATH,
// Clear Values. Prints each step's time ("step NAME MS") and the peak memory after the paste.
//
//   qevxml-window-steps lines N       paste N DUNS lines into txtDUNS, then every command
//   qevxml-window-steps fill N        N DUNS lines set without a paste, then Display twice
//   qevxml-window-steps line N BOX    paste one line of N characters into BOX, then type
//
// Also times, in this process and on the same list, the request build and the sample file's
// write that Display is made of ("step build-and-write").
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/program_environment.h"
#include "box_text.h"
#include "output/sample_file.h"
#include "process_figures.h"
#include "request/request_builder.h"
#include "ui/form/form_layout.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/request_creation_window.h"
#include "ui/widgets/text_edge.h"

namespace qevxml::bench {
namespace {

[[noreturn]] void Fail(const std::string& message) {
    std::printf("error %s\n", message.c_str());
    std::fflush(stdout);
    std::_Exit(3);
}

// A viewer that notes the path it was given and ends.
QString MakeFakeViewer(const QString& folder) {
    const QString path = folder + QStringLiteral("/x-www-browser");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) ||
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/viewer-ran\"\n") <
            0) {
        Fail("cannot write the fake viewer");
    }
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QStringLiteral("/viewer-ran");
}

void WaitForViewer(const QString& marker, int starts) {
    for (int waited = 0; waited < 10'000; waited += 10) {
        QFile file(marker);
        if (file.open(QIODevice::ReadOnly) && file.readAll().count('\n') >= starts) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Fail("the fake viewer did not start");
}

void Paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    // The paste replaces a single-line box's start text.
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->selectAll();
    }
    MeasureStep("paste", [&] {
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        FinishFrame();
    });
}

qsizetype TextSize(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        return line->text().size();
    }
    // Without the paragraph separator that ends every document.
    return static_cast<QPlainTextEdit*>(box)->document()->characterCount() - 1;
}

int Run(const std::string& mode, std::size_t count, const QString& boxName) {
    QTemporaryDir folder;
    if (!folder.isValid()) {
        Fail("cannot create a temporary folder");
    }
    const QString viewerMarker = MakeFakeViewer(folder.path());
    const QByteArray path = QFile::encodeName(folder.path()) + ':' + qgetenv("PATH");
    qputenv("PATH", path);

    OutputEnvironment environment = ProgramEnvironment();
    environment.applicationFolder = folder.path().toStdString();
    // The fake viewer on PATH, never the machine's default browser.
    environment.readVariable = {};
    environment.runQuery = {};
    environment.showMessageBox = [](const std::string& message) { Fail(message); };
    environment.showReport = [](const std::string& report, const auto&) { Fail(report); };
    auto* form = new RequestCreationForm(QStringLiteral("WOLFGRIN"), environment);
    RequestCreationWindow window(form);
    window.ShowCentred();
    window.activateWindow();
    if (!QTest::qWaitForWindowExposed(&window)) {
        Fail("the window was not shown");
    }
    form->findChild<QCheckBox*>(QStringLiteral("chkBasicInfo"))->setChecked(true);
    auto* box = form->findChild<QWidget*>(boxName);
    if (box == nullptr) {
        Fail("no box " + boxName.toStdString());
    }
    const QString text = mode == "line" ? OneLongLine(count) : DunsLines(count);
    FinishFrame();
    ReportPeak("start");

    if (mode == "fill") {
        static_cast<QPlainTextEdit*>(box)->setPlainText(text);
        FinishFrame();
    } else {
        Paste(box, text);
    }
    // Exact, or the figures would time something else.
    if (TextSize(box) != text.size() - (mode == "line" ? 0 : static_cast<qsizetype>(count))) {
        Fail("the pasted text did not arrive whole");
    }
    ReportPeak("paste");

    MeasureStep("type", [&] {
        QTest::keyClick(box, Qt::Key_0);
        FinishFrame();
    });
    QTest::keyClick(box, Qt::Key_Backspace);
    FinishFrame();
    if (mode == "line") {
        return 0;
    }

    auto click = [&](const char* name) {
        QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
        FinishFrame();
    };
    MeasureStep("display", [&] { click("Command1"); });
    WaitForViewer(viewerMarker, 1);

    const RequestFormValues values = form->ReadFormValues();
    MeasureStep("build-and-write", [&] {
        const std::string document = CreateRequestXML(values, environment.showReport);
        if (!WriteSampleFile(environment, kRequestSampleFileName, document)) {
            Fail("the sample file was not written");
        }
    });
    MeasureStep("read-boxes", [&] {
        const RequestFormValues read = form->ReadFormValues();
        if (read.varDUNS.size() != values.varDUNS.size()) {
            Fail("the box read differently");
        }
    });
    if (mode == "fill") {
        // The same again, on the heap that the first one left: what the first paid in fresh
        // pages shows as the difference.
        MeasureStep("display-again", [&] { click("Command1"); });
        WaitForViewer(viewerMarker, 2);
        return 0;
    }
    MeasureStep("post", [&] { click("Command2"); });
    WaitForViewer(viewerMarker, 2);
    MeasureStep("clear", [&] { click("Command3"); });
    return 0;
}

}  // namespace
}  // namespace qevxml::bench

int main(int argc, char** argv) {
    qevxml::bench::KeepFreedMemory();
    QApplication application(argc, argv);
    QApplication::setFont(qevxml::FormFont());
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s lines|fill|line COUNT [BOX]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const auto count = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    const QString box = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("txtDUNS");
    return qevxml::bench::Run(mode, count, box);
}
