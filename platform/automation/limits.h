// The sizes beyond which the program refuses what it is given instead of trying to show or
// hold it: a text longer than any screen can show, a document larger than any department,
// a layout with more controls than the screen can hold. Every reader, control and check that
// refuses something for its size uses these, so all of them draw the line in the same place.
#pragma once

#include <cstddef>
#include <cstdint>

namespace automation::limits {

// The longest text (UTF-16 units) that a field value, a caption or a label's text may hold.
inline constexpr int32_t kMaxShownText = 1'048'576;

// The most controls one layout may place on the screen.
inline constexpr int32_t kMaxControls = 200'000;

// The largest data document (bytes on disk) that is read into a screen.
inline constexpr int64_t kMaxDataDocumentBytes = 8 * 1024 * 1024;

}  // namespace automation::limits
