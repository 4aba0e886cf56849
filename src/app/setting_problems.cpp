/*
 * Queues a message box for a setting that carries a problem.
 */
#include "app/setting_problems.h"

#include <QTimer>

#include "ui/widgets/message_box.h"

namespace qevxml {

void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting) {
    if (setting.problem.isEmpty()) {
        return;
    }
    // window is the timer's context, so destroying it cancels the call. The text is copied, as
    // setting may be gone by then.
    QTimer::singleShot(0, window, [window, problem = setting.problem] {
        ShowMessageBox(window, problem.toStdString());
    });
}

}  // namespace qevxml
