// A small frame for external routines of the UDR engine, written straight on the OO API of
// firebird/Interface.h (UdrCppEngine.h needs Boost.Preprocessor, which the server does not
// need to have). A routine class names its message structs and describes their fields to
// the engine in setup; the engine lays the messages out by the same rules as a C++ struct of
// the same fields (value, then a 16-bit null flag). Errors leave a routine as FbException.
#pragma once

#include <firebird/Interface.h>

#include <string_view>

namespace zr::udr {

using Status = Firebird::ThrowStatusWrapper;

/// The engine's id of the UTF8 character set: every text field of this plugin is UTF-8.
inline constexpr unsigned kCharsetUtf8 = 4;

template <unsigned N>
struct VarChar {
  ISC_USHORT length;
  char str[N];

  std::string_view view() const { return {str, length <= N ? length : N}; }
  /// Copies at most N bytes of `text`.
  void assign(std::string_view text) {
    length = static_cast<ISC_USHORT>(text.size() < N ? text.size() : N);
    for (unsigned i = 0; i < length; ++i) str[i] = text[i];
  }
};

/// Field descriptions for IMetadataBuilder, in message order.
inline void describeVarChar(Status* status, Firebird::IMetadataBuilder* builder, unsigned index,
                            unsigned bytes) {
  builder->setType(status, index, SQL_VARYING);
  builder->setLength(status, index, bytes);
  builder->setCharSet(status, index, kCharsetUtf8);
}
inline void describeInteger(Status* status, Firebird::IMetadataBuilder* builder, unsigned index) {
  builder->setType(status, index, SQL_LONG);
  builder->setLength(status, index, sizeof(ISC_LONG));
  builder->setScale(status, index, 0);
}
inline void describeBigint(Status* status, Firebird::IMetadataBuilder* builder, unsigned index) {
  builder->setType(status, index, SQL_INT64);
  builder->setLength(status, index, sizeof(ISC_INT64));
  builder->setScale(status, index, 0);
}
inline void describeBlob(Status* status, Firebird::IMetadataBuilder* builder, unsigned index) {
  builder->setType(status, index, SQL_BLOB);
  builder->setLength(status, index, sizeof(ISC_QUAD));
}

/// Raises an engine error with `message` (ASCII) from inside a routine.
[[noreturn]] void raise(Status* status, std::string_view message);

/// Registers a factory with the engine when the module is loaded.
void scheduleFunction(const char* name, Firebird::IUdrFunctionFactory* factory);
void scheduleProcedure(const char* name, Firebird::IUdrProcedureFactory* factory);

// R provides: struct In; struct Out; static void describe(Status*, IMetadataBuilder* in,
// IMetadataBuilder* out); static void execute(Status*, IExternalContext*, const In*, Out*).
template <class R>
class Function final : public Firebird::IExternalFunctionImpl<Function<R>, Status> {
 public:
  void dispose() override { delete this; }
  void getCharSet(Status*, Firebird::IExternalContext*, char*, unsigned) override {}
  void execute(Status* status, Firebird::IExternalContext* context, void* in, void* out) override {
    R::execute(status, context, static_cast<const typename R::In*>(in),
               static_cast<typename R::Out*>(out));
  }
};

template <class R>
class FunctionFactory final : public Firebird::IUdrFunctionFactoryImpl<FunctionFactory<R>, Status> {
 public:
  explicit FunctionFactory(const char* name) { scheduleFunction(name, this); }
  void dispose() override {}  // static instance
  void setup(Status* status, Firebird::IExternalContext*, Firebird::IRoutineMetadata*,
             Firebird::IMetadataBuilder* in, Firebird::IMetadataBuilder* out) override {
    R::describe(status, in, out);
  }
  Firebird::IExternalFunction* newItem(Status*, Firebird::IExternalContext*,
                                       Firebird::IRoutineMetadata*) override {
    return new Function<R>();
  }
};

/// A selectable procedure that always returns exactly one row, computed when it is opened.
template <class R>
class SingleRowProcedure final
    : public Firebird::IExternalProcedureImpl<SingleRowProcedure<R>, Status> {
 public:
  class Rows final : public Firebird::IExternalResultSetImpl<Rows, Status> {
   public:
    void dispose() override { delete this; }
    FB_BOOLEAN fetch(Status*) override {
      const bool first = !m_done;
      m_done = true;
      return first ? FB_TRUE : FB_FALSE;
    }

   private:
    bool m_done = false;
  };

  void dispose() override { delete this; }
  void getCharSet(Status*, Firebird::IExternalContext*, char*, unsigned) override {}
  Firebird::IExternalResultSet* open(Status* status, Firebird::IExternalContext* context,
                                     void* in, void* out) override {
    R::execute(status, context, static_cast<const typename R::In*>(in),
               static_cast<typename R::Out*>(out));
    return new Rows();
  }
};

template <class R>
class ProcedureFactory final
    : public Firebird::IUdrProcedureFactoryImpl<ProcedureFactory<R>, Status> {
 public:
  explicit ProcedureFactory(const char* name) { scheduleProcedure(name, this); }
  void dispose() override {}  // static instance
  void setup(Status* status, Firebird::IExternalContext*, Firebird::IRoutineMetadata*,
             Firebird::IMetadataBuilder* in, Firebird::IMetadataBuilder* out) override {
    R::describe(status, in, out);
  }
  Firebird::IExternalProcedure* newItem(Status*, Firebird::IExternalContext*,
                                        Firebird::IRoutineMetadata*) override {
    return new SingleRowProcedure<R>();
  }
};

}  // namespace zr::udr
