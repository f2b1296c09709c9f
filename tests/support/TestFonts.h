#pragma once
// Text in tests uses DejaVu Sans (fonts-dejavu-core) by path, never whatever fonts the machine has.
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
