// The decimal separator of the user's regional settings (LC_ALL, LC_NUMERIC, LANG).
#pragma once

namespace drivolan {

// The separator of the locale that the environment names; a full stop when
// that locale is not installed or names no usable separator.
char LocaleDecimalSeparator();

} // namespace drivolan
