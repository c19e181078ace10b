// A chart picture module as another build would make it: its version differs,
// so drivolan-cli must call nothing else in it.
#include <cstdlib>
#include <string>

extern "C" __attribute__((visibility("default"))) const char *drivolan_chart_module_version() {
    return "0.0 from another build";
}

extern "C" __attribute__((visibility("default"))) bool
drivolan_write_chart_png(const void *, const std::string *, std::string *) {
    std::abort();
}
