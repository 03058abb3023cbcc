// The engine file system's table of file functions served from one block of memory under one name,
// for the fuzz targets and tests that feed the engine bytes without touching the disk.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

// Points FileSystemInterface::m_IOFunc at functions that open only path, reading data (size bytes,
// not copied; it must outlive every file opened). The singleton must exist first (it writes the stdio
// functions when made); DestroyInstance then RestoreStdioFiles puts the stdio table back.
void ServeFileFromMemory(const std::string& path, const unsigned char* data, size_t size);
void RestoreStdioFiles();

} // namespace qel
