/*
 * Gives failures a number, a text and an exception type, and maps system errno values onto the
 * same numbers. A caller usually needs only Raise, which builds the exception, whose constructor
 * fetches the text.
 */
#include "sys/errors.h"

#include <cerrno>
#include <new>

namespace rt {

RuntimeError::RuntimeError(int number) : std::runtime_error(ErrorText(number)), number_(number) {}

void Raise(int number) { throw RuntimeError(number); }

std::string ErrorText(int number) {
  switch (number) {
    case IllegalFunctionCall: return "Illegal function call";
    case OutOfMemory: return "Out of memory";
    case DeviceFault: return "Device fault";
    case BadFileNameOrNumber: return "Bad file name or number";
    case FileNotFound: return "File not found";
    case DeviceIOError: return "Device I/O error";
    case DiskFull: return "Disk full";
    case InputPastEndOfFile: return "Input past end of file";
    case BadFileName: return "Bad file name";
    case DeviceUnavailable: return "Device unavailable";
    case PermissionDenied: return "Permission denied";
    case DiskNotReady: return "Disk not ready";
    case PathFileAccessError: return "Path/File access error";
    case PathNotFound: return "Path not found";
    // Unlisted numbers still get a text, so a RuntimeError can be built from any int.
    default: return "Application-defined or object-defined error";
  }
}

int ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT: return FileNotFound;
    // A path component that is a file, not a directory, gives 76; a missing one gives 53 through
    // ENOENT, wherever it is in the path.
    case ENOTDIR: return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return BadFileName;
    case ENOMEM: return OutOfMemory;
    case EIO: return DeviceIOError;
    case ENXIO:
    case ENODEV: return DeviceUnavailable;
    case EBADF: return BadFileNameOrNumber;
    case ENOMEDIUM: return DiskNotReady;
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case ELOOP:
    case EXDEV: return PathFileAccessError;
    // Catches every other value, 0 included, so call this only after a real failure.
    default: return PathFileAccessError;
  }
}

}  // namespace rt
