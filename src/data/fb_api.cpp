/*
 * Creates the master and utility interfaces once, on first use, and builds each XPB builder from
 * that utility interface.
 */
#include "data/fb_api.h"

namespace zr::fb::detail {

Firebird::IMaster* master() {
  static Firebird::IMaster* const instance = Firebird::fb_get_master_interface();
  return instance;
}

Firebird::IUtil* util() {
  static Firebird::IUtil* const instance = master()->getUtilInterface();
  return instance;
}

Xpb::Xpb(Status& status, unsigned kind) : m_builder(util()->getXpbBuilder(status.get(), kind, nullptr, 0)) {}

}  // namespace zr::fb::detail
