// Fuzz target: the input-recording reader (--replay). Anything that is no
// recording is a DataError; a torn end is read up to the tear. The input is
// read twice: as a whole file, and as the records of one intact chunk, so the
// record reader is reached past the chunks' CRC.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/replay/Recording.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        replay::ParseRecording(bytes, "fuzz");
    } catch (const platform::DataError& e) {
        fuzzsupport::Refused(e);
    }
    try {
        replay::ParseRecording(std::string(replay::kMagic) + replay::PackChunk(bytes), "fuzz");
    } catch (const platform::DataError& e) {
        fuzzsupport::Refused(e);
    }
    return 0;
}
