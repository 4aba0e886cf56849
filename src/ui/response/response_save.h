// Writing a saved answer or table to the file the user chose.
#pragma once

#include <QFileDevice>
#include <QString>
#include <string>

namespace qevxml {

// Writes bytes to path through a temporary file that then replaces it, so that a failed save
// leaves the old file whole. Only a regular file (or a link to one) or a new name is written:
// a device, a pipe, a socket or a folder is refused, since the replacing would put a plain
// file in its place. An empty text on success, else why, naming the file.
QString SaveExactly(const QString& path, const std::string& bytes);

// Why a write failed, in the program's words: a full disk as such, else the toolkit's reason,
// else the system's (errno), else the kind of failure.
//   WriteFailureText("/d/a.xml", QFileDevice::WriteError, ENOSPC, "Unknown error")
//   gives "Could not write /d/a.xml: the disk is full."
QString WriteFailureText(const QString& path, QFileDevice::FileError error, int systemError,
                         const QString& reason);

}  // namespace qevxml
