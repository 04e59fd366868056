#pragma once
// Whether the "Tahoma" font is installed. The first call asks the font database; every
// later call returns the remembered answer (the info library keeps its own copy).
bool IsTahomaInstalled();
