#pragma once

// The options' first-start values, their ranges, and the fallbacks used when a
// typed text is not a number. The run's record, tovi-cli's help text, the window,
// the settings store and the tests all read them from here.

namespace tovi::defaults {

// Thumbnails.
inline constexpr int ThumbWidth = 200;
inline constexpr int ThumbHeight = 200;
inline constexpr const char* ThumbPrefix = "";
inline constexpr const char* ThumbSuffix = "_tn";
inline constexpr int ThumbQuality = 80;
inline constexpr bool NoThumbEnlarge = true;
inline constexpr int ThumbSideMax = 1000;

// Full-size images.
inline constexpr bool bImageHTML = true;
inline constexpr bool bResize = true;
inline constexpr int FullWidth = 600;
inline constexpr int FullHeight = 600;
inline constexpr bool NoFullEnlarge = true;
inline constexpr int FullQuality = 80;
inline constexpr int FullSideMax = 10000;

// Photos as the camera meant them: these change nothing for photos without an
// orientation tag or a colour profile, so they start on; smooth reduction changes
// every reduced image, so it starts off.
inline constexpr bool bUpright = true;
inline constexpr bool bColourProfiles = true;
inline constexpr bool bSmoothReduction = false;

// A spin box's text that is not a number reads as its minimum.
inline constexpr int SideMin = 1;
inline constexpr int SideFallback = 1;

inline constexpr int QualityMin = 0;
inline constexpr int QualityMax = 100;
// The quality that leaves the encoder's own default (90) in force.
inline constexpr int QualityKeepsEncoderDefault = 100;

// The text overlay.
inline constexpr bool bTextOverlay = false;
inline constexpr const char* OverlayText = "";
inline constexpr const char* FontName = "Arial";
inline constexpr int FontSize = 14;
inline constexpr int FontSizeMin = 1;
inline constexpr int FontSizeMax = 512;

// Pages.
inline constexpr int Columns = 5;
inline constexpr int Rows = 6;
inline constexpr int LayoutMin = 1;
inline constexpr int LayoutMax = 100;
// What the run reads when the columns or rows text is not a whole integer.
inline constexpr int ColumnsFallback = 4;
inline constexpr int RowsFallback = 6;
inline constexpr bool bMultiPages = true;
inline constexpr int IndexType = 1; // 1 "index.html", 2 "default.asp", 3 "Other:"
inline constexpr int IndexTypeOther = 3;
inline constexpr const char* ThumbIndexName = ""; // the "Other:" name
inline constexpr const char* IndexPageName = "index.html";
inline constexpr bool bComments = false;
inline constexpr bool bImageCountInTitle = true;
inline constexpr bool bLoadIndex = true;

// What "Reset to Default" puts back where it differs from the first-start values:
// the window's designed sizes and full-size quality.
namespace reset {
inline constexpr int ThumbWidth = 120;
inline constexpr int ThumbHeight = 120;
inline constexpr int FullWidth = 500;
inline constexpr int FullHeight = 500;
inline constexpr int FullQuality = QualityKeepsEncoderDefault;
} // namespace reset

} // namespace tovi::defaults
