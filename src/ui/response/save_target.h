// What stands at the name a save was given, on each platform.
#pragma once

#include <QString>

namespace qevxml {

// What is at path when it is neither absent nor a regular file, else an empty text. A link is
// judged by what it leads to; a link that leads nowhere is refused too, since the save would
// make its target somewhere the user did not name.
//   OtherThanAFile("/dev/null") == "a device"; OtherThanAFile("/tmp/new.xml") == ""
QString OtherThanAFile(const QString& path);

}  // namespace qevxml
