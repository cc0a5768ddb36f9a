#pragma once

// The two record interfaces of the wire toolkit. Messages implement both (the client writes the CS_
// family and reads the SC_ family, the server the other way round); plain records are aggregates that
// provide the same Write / Read members through their field list (net/wire/fields.h).

class XBinaryWriter;
class XBinaryReader;

class IXBinaryWritable {
 public:
  virtual ~IXBinaryWritable() = default;
  virtual void Write(XBinaryWriter& writer) const = 0;
};

class IXBinaryReadable {
 public:
  virtual ~IXBinaryReadable() = default;
  virtual void Read(XBinaryReader& reader) = 0;
};
