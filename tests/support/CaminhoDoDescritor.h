// For the stand-ins of the system's calls on a file descriptor: which file the call is about.
#pragma once

#include <cerrno>
#include <string>
#include <unistd.h>

// The path of the file open as `fd`, as the system names it, or "" where it names none; errno is left
// as it was, for the call being answered.
inline std::string caminhoDoDescritor(int fd)
{
    const int salvo = errno;
    char caminho[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), caminho, sizeof caminho);
    errno = salvo;
    return n > 0 ? std::string(caminho, size_t(n)) : std::string();
}
