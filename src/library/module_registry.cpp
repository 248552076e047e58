/*
 * Keeps the entries in registration order and finds them by name, ignoring ASCII letter case; each
 * class is allowed under one name only. A name reserved without a class has no factory and creates
 * nothing until FillModule supplies both. Kept modules live in m_kept: Keep adds one and then
 * sweeps, freeing every module whose Alive() is false.
 */
#include "library/module_registry.h"

#include <algorithm>

#include "platform/ascii_text.h"

namespace zr {

namespace {

// Module names are ASCII; the search ignores letter case.
bool sameName(const std::string& a, const std::string& b) { return EqualsIgnoringAsciiCase(a, b); }

}  // namespace

ModuleRegistry::~ModuleRegistry() {
  // Modules still open close with the application, newest first.
  while (!m_kept.empty()) m_kept.pop_back();
}

const ModuleRegistry::Entry* ModuleRegistry::find(const std::string& name) const {
  for (const Entry& e : m_entries)
    if (sameName(e.name, name)) return &e;
  return nullptr;
}

bool ModuleRegistry::hasClass(std::type_index moduleClass) const {
  return std::any_of(m_entries.begin(), m_entries.end(),
                     [&](const Entry& e) { return e.moduleClass && *e.moduleClass == moduleClass; });
}

void ModuleRegistry::RegisterModule(std::type_index moduleClass, const std::string& name, ModuleFactory create) {
  // A class registered again is ignored even under a new name, and its new factory is dropped.
  if (hasClass(moduleClass)) return;
  m_entries.push_back({moduleClass, name, std::move(create)});
}

void ModuleRegistry::RegisterModuleName(const std::string& name) {
  if (find(name) != nullptr) return;
  // A name already present, with or without a class, is not reserved twice.
  m_entries.push_back({std::nullopt, name, {}});
}

bool ModuleRegistry::FillModule(std::type_index moduleClass, const std::string& name, ModuleFactory create) {
  if (hasClass(moduleClass)) return false;
  for (Entry& e : m_entries) {
    if (!sameName(e.name, name)) continue;
    // Only the first entry of that name is considered: if it already has a class, a later entry of
    // the same name is never filled.
    if (e.moduleClass) return false;
    e.moduleClass = moduleClass;
    e.create = std::move(create);
    return true;
  }
  return false;
}

std::unique_ptr<LibraryModule> ModuleRegistry::CreateModuleByName(const std::string& name) const {
  const Entry* e = find(name);
  // A reserved name without a class has an empty factory and gives null, the same as an unknown
  // name.
  if (e == nullptr || !e->create) return nullptr;
  return e->create();
}

std::vector<std::string> ModuleRegistry::Names() const {
  std::vector<std::string> names;
  for (const Entry& e : m_entries) names.push_back(e.name);
  return names;
}

void ModuleRegistry::Keep(std::unique_ptr<LibraryModule> module) {
  if (module) m_kept.push_back(std::move(module));
  // The sweep also frees earlier modules that closed since the last one; a module handed over
  // while not alive is freed at once.
  FreeClosed();
}

void ModuleRegistry::FreeClosed() {
  // The modules that are no longer alive are freed when `kept` ends, once m_kept is whole again.
  std::vector<std::unique_ptr<LibraryModule>> kept;
  kept.swap(m_kept);
  // Modules that are still alive go back in their former order.
  for (auto& m : kept)
    if (m->Alive()) m_kept.push_back(std::move(m));
}

}  // namespace zr
