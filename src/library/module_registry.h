// ModuleRegistry: the library's modules by name, filled once at start-up before any form exists
// and never shrinking. Each entry is a module class with its name and a factory that builds an
// instance with the dependencies the program gave it. A name may be reserved before its class is
// available (RegisterModuleName); until FillModule supplies the class, the name creates nothing,
// as a module whose library failed to load. The registry is also the application that owns the
// modules started by name: Keep() holds them while they are alive and frees them afterwards.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "library/library_module.h"

namespace zr {

using ModuleFactory = std::function<std::unique_ptr<LibraryModule>()>;

class ModuleRegistry final {
 public:
  ModuleRegistry() = default;
  ~ModuleRegistry();
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

  /// Appends the class under `name` unless the class is registered already: a class registered
  /// twice keeps its first name.
  void RegisterModule(std::type_index moduleClass, const std::string& name, ModuleFactory create);
  template <class T>
  void RegisterModule(const std::string& name, ModuleFactory create) {
    RegisterModule(std::type_index(typeid(T)), name, std::move(create));
  }
  /// Reserves `name` for a class supplied later by FillModule.
  void RegisterModuleName(const std::string& name);
  /// Supplies the class of a reserved name. False when the name was not reserved, already has
  /// a class, or the class is registered under another name.
  bool FillModule(std::type_index moduleClass, const std::string& name, ModuleFactory create);
  template <class T>
  bool FillModule(const std::string& name, ModuleFactory create) {
    return FillModule(std::type_index(typeid(T)), name, std::move(create));
  }

  /// A new instance of the class registered under `name` (letter case ignored); null when the
  /// name is unknown or still waits for its class.
  std::unique_ptr<LibraryModule> CreateModuleByName(const std::string& name) const;
  /// The registered names, in order of registration.
  std::vector<std::string> Names() const;

  /// Takes over a module after its call; it is freed by the first FreeClosed() after it stopped
  /// being alive, or with the registry.
  void Keep(std::unique_ptr<LibraryModule> module);
  /// Frees the kept modules that are no longer alive (a module call does this first and last).
  void FreeClosed();
  std::size_t KeptCount() const { return m_kept.size(); }

 private:
  struct Entry {
    std::optional<std::type_index> moduleClass;
    std::string name;
    ModuleFactory create;
  };
  const Entry* find(const std::string& name) const;
  bool hasClass(std::type_index moduleClass) const;

  std::vector<Entry> m_entries;
  std::vector<std::unique_ptr<LibraryModule>> m_kept;
};

}  // namespace zr
