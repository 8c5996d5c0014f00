#include "results/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mb {

namespace {

std::string OpenError(const std::string& path, int error) {
  return "Datei " + path + " kann nicht ge\u00f6ffnet werden. " + std::strerror(error);
}

std::string CreateError(const std::string& path, int error) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + std::strerror(error);
}

TWriteFault write_fault;

bool WriteAll(int fd, const char* data, std::size_t size) {
  long long room = write_fault.Error != 0 ? write_fault.AfterBytes : -1;
  while (size > 0) {
    if (room == 0) {
      errno = write_fault.Error;
      return false;
    }
    const std::size_t chunk = room > 0 ? std::min(size, static_cast<std::size_t>(room)) : size;
    const ssize_t written = ::write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
    if (room > 0) room -= written;
  }
  return true;
}

}  // namespace

void SetWriteFault(const TWriteFault& fault) {
  write_fault = fault;
}

std::string ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenError(path, errno);
  char buffer[65536];
  while (bytes.size() < maxBytes) {
    const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      bytes.clear();
      return OpenError(path, error);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return "";
}

std::string WriteFileAtomically(const std::string& path, const std::string& bytes) {
  static unsigned counter = 0;
  if (write_fault.Error != 0 && write_fault.AfterBytes < 0)
    return CreateError(path, write_fault.Error);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return CreateError(path, errno);

  int error = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size())) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return CreateError(path, error);
  }
  return "";
}

}  // namespace mb
