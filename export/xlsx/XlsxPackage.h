#pragma once
// Internal to the XLSX writer: writing the package's part files.

#include "platform/rtl/rtlStreams.h"

#include <cstddef>
#include <memory>

namespace xlsx {

// Flushes and closes the stream; a write that failed raises, naming the file.
void closeChecked(std::unique_ptr<rtl::TFileStream>& stream);
void writeBytes(rtl::TFileStream& stream, const char* data, std::size_t size);

} // namespace xlsx
