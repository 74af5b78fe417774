// Fuzz target: the input-script reader. A broken script is a DataError.
#include <cstdint>
#include <string>

#include "app/InputScript.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const platform::DataError& e) {
        fuzzsupport::Refused(e);
    }
    return 0;
}
