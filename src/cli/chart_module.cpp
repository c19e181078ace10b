/*
 * Finds, loads and calls the shared library that draws a chart as a picture file.
 * WriteChartPicture resolves the running program's path, derives the library's path from it, has
 * LoadChartModule check the library and return its write function, then calls that function. A
 * failure at any of these steps comes back as text, and success as an empty Problem.
 */
#include "cli/chart_module.h"

#include <dlfcn.h>
#include <filesystem>

namespace drivolan {
namespace {

// The chart picture module: in the private library folder of the installed
// program, or beside the program in the build tree. Both are found from the
// program's own place, never from the working folder or the environment.
std::string chartModulePath(const std::filesystem::path &program) {
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path installed = folder / DRIVOLAN_MODULE_DIR / kChartModuleFile;
    const std::filesystem::path built = folder / kChartModuleFile;
    std::error_code error;
    // With an error_code, a folder that cannot be examined counts as absent instead of throwing.
    // The installed path wins when both files exist, and also when neither does, so the load then
    // fails on that path.
    return (std::filesystem::exists(installed, error) || !std::filesystem::exists(built, error)
                ? installed
                : built)
        .lexically_normal()
        .string();
}

} // namespace

ChartModuleWrite *LoadChartModule(const std::string &path, std::string &error) {
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = std::string("this build draws no pictures: ") + dlerror();
        return nullptr;
    }
    const auto version =
        reinterpret_cast<ChartModuleVersion *>(dlsym(handle, kChartModuleVersionSymbol));
    const std::string found = version ? version() : "none";
    // Checked before the write function is looked up, since that function takes C++ objects by
    // pointer and both sides must agree on their layout. A module without the version symbol is
    // reported as "none".
    if (found != kChartModuleVersion) {
        error = "the picture module '" + path + "' comes from another build (its version is '" +
                found + "', this program's is '" + kChartModuleVersion + "')";
        dlclose(handle);
        return nullptr;
    }
    const auto write = reinterpret_cast<ChartModuleWrite *>(dlsym(handle, kChartModuleWriteSymbol));
    if (!write)
        error = "the picture module '" + path + "' has no " + kChartModuleWriteSymbol;
    return write;
}

Problem WriteChartPicture(const Chart &chart, const std::string &path) {
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure)
        return "cannot find the program's folder: " + failure.message();
    std::string error;
    ChartModuleWrite *write = LoadChartModule(chartModulePath(program), error);
    if (!write)
        return error;
    if (!write(&chart, &path, &error))
        return "cannot write '" + path + "': " + error;
    return std::nullopt;
}

} // namespace drivolan
