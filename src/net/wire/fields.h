#pragma once

// One field list per record or message, from which writing and reading are both derived, so the two
// orders can never differ.
//
// WIRE_FIELDS(a, b, c) declares in a plain record:
//   - Fields(visitor): calls visitor(a, b, c) with the fields in wire order (const and non-const);
//   - Write(writer) / Read(reader): each field in that order through writer.Write(x) / reader.Read(x).
// A layout whose tail depends on an earlier field (a reply whose data follow only a zero error code)
// writes one static template instead:
//   template <class S, class V> static void FieldsOf(S& s, V&& v) {
//     v(s.sErrorCode);
//     if (s.sErrorCode == 0) v(s.iValue);
//   }
//   WIRE_FIELDS_FROM_FIELDSOF()
// The visitor may be called several times; every call continues the same field sequence. When
// reading, each call finishes before the next condition is evaluated, so conditions see read values.

#define WIRE_DETAIL_WRITE_READ_TEMPLATES                            \
  template <class W>                                                \
  void Write(W& w) const {                                          \
    Fields([&w](const auto&... f) { (w.Write(f), ...); });          \
  }                                                                 \
  template <class R>                                                \
  void Read(R& r) {                                                 \
    Fields([&r](auto&... f) { (r.Read(f), ...); });                 \
  }

// The Fields members, from a list of fields or from a static FieldsOf; records and messages share them.
#define WIRE_DETAIL_FIELDS_LIST(...)                                \
  template <class V>                                                \
  void Fields(V&& v) {                                              \
    v(__VA_ARGS__);                                                 \
  }                                                                 \
  template <class V>                                                \
  void Fields(V&& v) const {                                        \
    v(__VA_ARGS__);                                                 \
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
