// The model's bounded reader and atomic replacement for Qt's paths and bytes, and the user's
// folders as the desktop names them in user-dirs.dirs.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/small_file.h"

namespace trellan {

// The most bytes read of a configuration file of ours or of the desktop's.
inline constexpr std::size_t kSettingsFileReadLimit = std::size_t{1} << 20;

SmallFile ReadSmallFile(const QString& path, std::size_t limit, Links links = Links::kFollow);
QByteArray BytesOf(const SmallFile& file);
FileError ReplaceFile(const QString& path, std::span<const std::uint8_t> bytes, Links links);
FileError ReplaceFile(const QString& path, const QByteArray& bytes, Links links);

// The folder $XDG_CONFIG_HOME/user-dirs.dirs gives for `key` (e.g. "XDG_TEMPLATES_DIR"), with
// "$HOME" expanded and cleaned; empty when the file, the key or an absolute value is missing.
// Read here rather than by Qt, whose lookup would wait for ever on a named pipe there.
QString UserDir(const QString& key);

}  // namespace trellan
