#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::platform {

// Why a file operation failed: the operating system's error number (0 when it gave none) and its
// own description, for the log.
struct FileError {
    int code = 0;
    QString message;
};

// The reason in words for a user ("the disk is full"), to follow "Could not save …: ".
QString plainReason(int code);
// "Could not save <what>: <reason>", or without the reason when the system gave none.
QString saveFailedMessage(const QString& what, int code);

enum class FileState {
    absent,    // known not to exist
    file,      // a regular file
    notAFile,  // a folder or something else
    unknown,   // cannot tell (no permission to look, a loop of links, …): see the error
};
FileState fileState(const QString& path, FileError* error);

bool readWholeFile(const QString& path, QByteArray* out, FileError* error);

// Writes through a temporary file beside the target that is flushed to the disk and then renamed
// over it: readers see the old file or the new one, never a part, and a failure leaves the old one
// whole. The new file keeps the old one's permissions.
bool writeFileAtomically(const QString& path, const QByteArray& data, FileError* error);

// Creates, writes and removes a small file in the folder: the reason a write there fails, for
// writers that do not report one themselves. True when the folder takes the write.
bool probeFolderWrite(const QString& folder, FileError* error);

} // namespace velmora::platform
