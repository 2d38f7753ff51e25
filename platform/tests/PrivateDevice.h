// A private copy of a character device (/dev/null, /dev/zero) inside a
// test's own folder: a writer that wrongly replaced the device would only
// replace this copy, never the system's. Making one needs root; without
// it, the device cases of a test are left out.
#pragma once

#include <filesystem>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// The system's null and zero devices.
enum class Device { null, zero };

// Makes the device node at path; false when the user may not.
inline bool makePrivateDevice(const std::filesystem::path& path, Device device) {
  const dev_t number = device == Device::null ? makedev(1, 3) : makedev(1, 5);
  return ::mknod(path.c_str(), S_IFCHR | 0666, number) == 0;
}
