#pragma once

// The longest texts of a work line: the remark, as its box in the editors takes it, and any
// other text, which no box bounds.
constexpr int LineRemarkLength = 235;
constexpr int LineTextLength = 255;
