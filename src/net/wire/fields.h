#pragma once

// One field list per record or message, from which writing, reading and the layout test are all
// derived, so the orders can never differ.
//
// WIRE_FIELDS(a, b | limit, c) declares in a plain record:
//   - Fields(visitor): calls visitor(fa, fb, fc) with one wire::Field per field in wire order (its
//     name, a reference to its value and its limit; const and non-const, see net/wire/field.h);
//   - Write(writer) / Read(reader): each field in that order through writer.Write(f) / reader.Read(f);
//     the reader enforces the limits.
// A layout whose tail depends on an earlier field (a reply whose data follow only a zero error code)
// writes one static template instead, naming its fields with WIRE_VISIT:
//   template <class S, class V> static void FieldsOf(S& s, V&& v) {
//     WIRE_VISIT(v, s.sErrorCode);
//     if (s.sErrorCode == 0) WIRE_VISIT(v, s.iValue | wire::AtLeast(0));
//   }
//   WIRE_FIELDS_FROM_FIELDSOF()
// The visitor may be called several times; every call continues the same field sequence. When
// reading, each call finishes before the next condition is evaluated, so conditions see read values.

#include "net/wire/field.h"

#define WIRE_DETAIL_WRITE_READ_TEMPLATES                            \
  template <class W>                                                \
  void Write(W& w) const {                                          \
    Fields([&w](const auto&... f) { (w.Write(f), ...); });          \
  }                                                                 \
  template <class R>                                                \
  void Read(R& r) {                                                 \
    Fields([&r](const auto&... f) { (r.Read(f), ...); });           \
  }

// The Fields members, from a list of fields or from a static FieldsOf; records and messages share them.
#define WIRE_DETAIL_FIELDS_LIST(...)                                \
  template <class V>                                                \
  void Fields(V&& v) {                                              \
    WIRE_VISIT(v __VA_OPT__(, ) __VA_ARGS__);                       \
  }                                                                 \
  template <class V>                                                \
  void Fields(V&& v) const {                                        \
    WIRE_VISIT(v __VA_OPT__(, ) __VA_ARGS__);                       \
  }

#define WIRE_DETAIL_FIELDS_FROM_FIELDSOF                            \
  template <class V>                                                \
  void Fields(V&& v) {                                              \
    FieldsOf(*this, v);                                             \
  }                                                                 \
  template <class V>                                                \
  void Fields(V&& v) const {                                        \
    FieldsOf(*this, v);                                             \
  }

#define WIRE_FIELDS(...)                                            \
  WIRE_DETAIL_FIELDS_LIST(__VA_ARGS__)                              \
  WIRE_DETAIL_WRITE_READ_TEMPLATES

#define WIRE_FIELDS_FROM_FIELDSOF()                                 \
  WIRE_DETAIL_FIELDS_FROM_FIELDSOF                                  \
  WIRE_DETAIL_WRITE_READ_TEMPLATES
