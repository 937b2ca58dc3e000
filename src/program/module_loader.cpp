/*
 * Finds the program's folder, takes the first of the module's places that holds a regular file,
 * opens it and looks up entries in it. A step that fails returns an empty path, handle or pointer
 * and puts a message for the user in `problem`; callers test the returned value, not the text.
 */
#include "program/module_loader.h"

#include <dlfcn.h>

#include <string_view>

namespace polyreg {
namespace {

std::string MissingModuleProblem(const std::string& fileName, const std::string& what,
                                 const std::vector<std::filesystem::path>& places) {
  std::string looked;
  for (const std::filesystem::path& place : places) {
    looked += (looked.empty() ? "" : " and ") + place.parent_path().string();
  }
  return "the " + what + " " + fileName + " is missing (looked in " + looked + ")";
}

// A module is looked for in the program's own folder and below it only: never
// relative to the current folder, where anyone may have put a library.
std::string UnknownFolderProblem(const std::string& fileName, const std::string& what,
                                 const std::string& why) {
  return "the " + what + " " + fileName +
         " is loaded only from the program's own folder, which cannot be known (" + why + ")";
}

// The libraries the modules need that a system may lack, with their Debian
// packages.
struct NeededLibrary {
  std::string_view soname;  // the start of the file name, as the loader says it
  std::string_view name;
  std::string_view package;
};

constexpr NeededLibrary kNeededLibraries[] = {
    {"libSDL2", "the SDL2 library", "libsdl2-2.0-0"},
    {"libcairo", "the cairo library", "libcairo2"},
};

}  // namespace

std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& programFolder,
                                                const std::string& fileName) {
  // Normalised as text, without touching the disk: a module folder of ../lib/polyreg under
  // /usr/bin reads /usr/lib/polyreg in messages.
  return {programFolder / fileName,
          (programFolder / POLYREG_MODULE_DIR / fileName).lexically_normal()};
}

std::string ModuleLoadProblem(const std::string& path, const std::string& reason) {
  // The library is recognised by its name inside the loader's message, such as "libcairo.so.2:
  // cannot open shared object file"; the first row that matches decides.
  for (const NeededLibrary& library : kNeededLibraries) {
    if (reason.find(library.soname) != std::string::npos) {
      return std::string(library.name) + " is missing (" + reason +
             "); install the Debian package " + std::string(library.package);
    }
  }
  return "cannot load " + path + ": " + reason;
}

std::filesystem::path ProgramFolder(std::string& problem) {
  std::error_code error;
  // The kernel's link names the real file, so a program started through a symlink elsewhere still
  // finds its own folder.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    problem = "reading /proc/self/exe: " + error.message();
    return {};
  }
  return program.parent_path();
}

LoadedModule LoadModuleFrom(const std::filesystem::path& programFolder, const std::string& fileName,
                            const std::string& what, std::string& problem) {
  // An empty path is not absolute either, so this one test stops both.
  if (!programFolder.is_absolute()) {
    problem = UnknownFolderProblem(
        fileName, what,
        std::string("'").append(programFolder.string()).append("' is not an absolute path"));
    return {};
  }
  const std::vector<std::filesystem::path> places = ModulePlaces(programFolder, fileName);
  std::error_code error;
  auto found = places.begin();
  // With the error code is_regular_file does not throw: a place that cannot be examined counts as
  // not holding the module, and the next is tried.
  while (found != places.end() && !std::filesystem::is_regular_file(*found, error)) {
    ++found;
  }
  if (found == places.end()) {
    problem = MissingModuleProblem(fileName, what, places);
    // Of the failures only this one sets `missing`, which lets a caller tell an absent module from
    // one that would not load.
    LoadedModule missing;
    missing.missing = true;
    return missing;
  }
  // RTLD_NOW makes an unresolved function fail here, with a message, instead of at its first call;
  // RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
  void* handle = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror() clears it, so it is called once and the result kept.
    const char* reason = dlerror();
    problem = ModuleLoadProblem(found->string(), reason != nullptr ? reason : "unknown error");
    return {};
  }
  LoadedModule loaded;
  loaded.handle = handle;
  loaded.path = *found;
  return loaded;
}

LoadedModule LoadModule(const std::string& fileName, const std::string& what,
                        std::string& problem) {
  std::string why;
  const std::filesystem::path folder = ProgramFolder(why);
  if (folder.empty()) {
    problem = UnknownFolderProblem(fileName, what, why);
    return {};
  }
  return LoadModuleFrom(folder, fileName, what, problem);
}

void* ModuleEntry(const LoadedModule& module, const char* name, const std::string& what,
                  std::string& problem) {
  void* entry = dlsym(module.handle, name);
  if (entry == nullptr) {
    problem = module.path.string() + " is not polyreg's " + what;
  }
  return entry;
}

}  // namespace polyreg
