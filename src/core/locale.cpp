#include "core/locale.h"

#include <langinfo.h>
#include <locale.h>

#include "core/events.h"

namespace drivolan {

char LocaleDecimalSeparator() {
    // A locale object of its own, so that the process-wide locale stays "C"
    // and no other formatting in the program changes.
    const locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return '.';
    const char *radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator =
        radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    freelocale(locale);
    return IsUsableSeparator(separator) ? separator : '.';
}

} // namespace drivolan
