// The program's modules (shared objects it loads only for the option that
// needs them): looked for beside the program (the build tree), then in the
// module folder of the installed layout (lib/polyreg beside bin/).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace polyreg {

// Where the module `fileName` is looked for, in order, for a program in
// `programFolder`.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& programFolder,
                                                const std::string& fileName);

// What to tell the user when the module at `path` could not be loaded for
// `reason` (the loader's message): the Debian package to install when it is a
// library the module needs that is missing.
std::string ModuleLoadProblem(const std::string& path, const std::string& reason);

// A loaded module: it stays loaded for the rest of the run.
struct LoadedModule {
  void* handle = nullptr;  // nullptr: not loaded
  std::filesystem::path path;
  bool missing = false;  // not found in any of its places
};

// The folder of the running program, read from /proc/self/exe whatever the
// current folder and however it was started; an empty path, with the reason in
// `why`, when it cannot be known (no /proc).
std::filesystem::path ProgramFolder(std::string& why);

// Loads the module `fileName` (named `what` in messages: "window module") from
// its places for a program in `programFolder`; no handle, with what went wrong
// in `problem`, when it is missing or cannot be loaded. A folder that is empty
// or relative (the program's own folder not known) loads nothing: a module is
// never looked for relative to the current folder, where anyone may have put a
// library of that name.
LoadedModule LoadModuleFrom(const std::filesystem::path& programFolder, const std::string& fileName,
                            const std::string& what, std::string& problem);

// LoadModuleFrom(ProgramFolder(), ...).
LoadedModule LoadModule(const std::string& fileName, const std::string& what, std::string& problem);

// The module's entry point `name`; nullptr, with the problem said, when the
// module lacks it.
void* ModuleEntry(const LoadedModule& module, const char* name, const std::string& what,
                  std::string& problem);

}  // namespace polyreg
