// The real file replacement, folder look-ups, process start and program look-up. Each job that
// differs between platforms has a file per platform (JOB_posix.cpp, JOB_windows.cpp); the build
// picks one.
#pragma once

#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

// Replaces the entry fileName in folder with a regular, owner-only file holding bytes. Folder and
// name are the file system's bytes (on Windows UTF-8).
//
// The bytes go to a new file in the same folder that is then renamed over the entry itself, so
// a link, a pipe or a device at the name is replaced, never written through, and a failed write
// leaves the old file as it was. Where the folder takes no new file, an old regular file of the
// user's own with no other name (no hard link) is rewritten in place (on POSIX systems): its new
// size is reserved before the first byte, so a full disk leaves it whole. On POSIX the folder
// must be the user's own, and the user's temporary files left there by a write cut short are
// removed first. On Windows owner-only is a protected security descriptor that grants the user
// alone, and a symbolic link, junction or hard link at the name is replaced in the same way.
Outcome ReplaceFile(const std::string& folder, std::string_view fileName, std::string_view bytes);

// Creates folder with any missing parents, each new one owner-only (on Windows what is made in
// it inherits that). On POSIX, each new folder is exactly owner-only whatever the umask, and
// folder itself must be the user's own: another's is refused, and the user's own loses any write
// permission of group and others.
Outcome CreateOwnerOnlyFolder(const std::string& folder);

// folder, the platform's one separator, then fileName.
std::string JoinNativePath(const std::string& folder, std::string_view fileName);

// The folder that holds the running program, byte for byte (on Windows the UTF-8 of what
// GetModuleFileNameW gives); empty when it cannot be known exactly (on Linux a path beyond the
// system's length limit, no /proc, or the program started through the dynamic loader; on
// Windows a name that is not valid UTF-16) or, on POSIX, where it is not the user's own to
// write in: another user's folder, or any when run by root.
std::string ProgramFolder();

// The user's data folder for this program: DATA/organization/application, where DATA is the
// user's data location (on Linux ~/.local/share, or $XDG_DATA_HOME where that is an absolute
// path, the home folder from the password database where HOME is unset; on Windows
// %LOCALAPPDATA%). Empty when unknown, as for a relative HOME. Not created here.
std::string UserDataFolder(std::string_view organization, std::string_view application);

// True when a file name's bytes are UTF-8 that text, such as a viewer's argument, carries
// exactly; on POSIX such names are the only ones a viewer can be given.
bool IsExactUtf8(std::string_view name);

// The name for a message: bytes that are not UTF-8 show as U+FFFD.
std::string ReadableName(std::string_view name);

// QProcess::startDetached with the arguments passed separately.
ProcessStarter DetachedProcessStarter();

// Looks the name up on PATH.
ProgramFinder PathProgramFinder();

// The program's own environment.
VariableReader EnvironmentVariableReader();

// Runs the query program (found on PATH) with no input, for at most two seconds.
QueryRunner DesktopQueryRunner();

}  // namespace qevxml
