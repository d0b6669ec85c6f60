#pragma once

#include <string>
#include <string_view>

// Files written in one go (pictures, the regimes file) are written whole or not at all: into a
// temporary file beside the target, synced, then renamed over it, so a full disk, a read-only
// folder or a crash leaves any older file of that name as it was. A target that exists and is no
// regular file (a device such as /dev/full, a pipe) is written in place: renaming over it would
// replace the device itself.
namespace kolvat {

// "" when path now holds bytes; otherwise the message that says so: "Файл <path> не записан:
// <reason>." with the reason in words ("на диске нет места", "нет прав на запись в папку"...).
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

// The reason for an errno value, as the message above says it.
std::string WriteFailureReason(int error);

}  // namespace kolvat
