#pragma once

// The reader's state under the short name the IGES parsers use (not part of
// the reader's public interface).

#include "drevoline/iges/IgesReader.h"

namespace iges_state {

// The one reader state of the process (gIgesReader).
inline IgesReaderState& S = gIgesReader;

}  // namespace iges_state
