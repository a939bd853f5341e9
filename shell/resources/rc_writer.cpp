// Writes one program's Windows resource script (icon, menu, About box, panels) from the
// shared template tables, and the icon it names. Runs on the build machine.
//   rc_writer memory|bus|cpu 32|64 <script.rc> <icon.ico>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/templates.h"

namespace {

using shell::ControlTemplate;
using shell::ControlType;
using shell::DialogTemplate;

const unsigned long kWsChild = 0x40000000ul;

// A resource-script string literal: quotes are doubled.
std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  return out + "\"";
}

std::string Hex(unsigned long value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08lX", value);
  return buf;
}

void ClassAndStyle(const ControlTemplate& c, const char** cls, unsigned long* style) {
  unsigned long base = kWsChild | shell::kWsVisible;
  switch (c.type) {
    case ControlType::GroupBox:
      *cls = "BUTTON";
      base |= 0x7;
      break;  // BS_GROUPBOX
    case ControlType::ListBox:
      *cls = "LISTBOX";
      break;
    case ControlType::PushButton:
      *cls = "BUTTON";
      break;  // BS_PUSHBUTTON
    case ControlType::DefPushButton:
      *cls = "BUTTON";
      base |= 0x1;
      break;  // BS_DEFPUSHBUTTON
    case ControlType::LeftText:
      *cls = "STATIC";
      break;  // SS_LEFT
    case ControlType::CenterText:
      *cls = "STATIC";
      base |= 0x1;
      break;  // SS_CENTER
    case ControlType::Icon:
      *cls = "STATIC";
      base |= 0x3;
      break;  // SS_ICON
  }
  *style = base | c.style;
}

void WriteDialog(FILE* f, const DialogTemplate& d) {
  std::fprintf(f, "%s DIALOG %d, %d, %d, %d\n", d.name, d.x, d.y, d.width, d.height);
  std::fprintf(f, "STYLE %s\n", Hex(d.style).c_str());
  std::fprintf(f, "CAPTION %s\n", Quoted(d.caption).c_str());
  std::fprintf(f, "BEGIN\n");
  for (const ControlTemplate& c : d.controls) {
    const char* cls;
    unsigned long style;
    ClassAndStyle(c, &cls, &style);
    std::fprintf(f, "  CONTROL %s, %d, \"%s\", %s, %d, %d, %d, %d\n", Quoted(c.text).c_str(), c.id, cls,
                 Hex(style).c_str(), c.x, c.y, c.width, c.height);
  }
  std::fprintf(f, "END\n\n");
}

void Put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// The program icon: 32 x 32, 32 bits per pixel, a dark blue tile with four rising bars.
std::vector<uint8_t> IconImage() {
  const int n = 32;
  std::vector<uint8_t> pixels;  // BGRA, bottom row first
  for (int row = 0; row < n; ++row) {
    int y = n - 1 - row;  // from the top
    for (int x = 0; x < n; ++x) {
      bool inside = x >= 1 && x <= 30 && y >= 1 && y <= 30;
      uint8_t b = 0x80, g = 0x30, r = 0x10, a = inside ? 0xFF : 0x00;
      if (inside && (x == 1 || x == 30 || y == 1 || y == 30)) b = 0xFF, g = 0xC0, r = 0x80;
      for (int bar = 0; bar < 4; ++bar) {
        int left = 5 + bar * 6, top = 22 - bar * 5;
        if (x >= left && x < left + 4 && y >= top && y <= 26) b = 0x20, g = 0xD0, r = 0xFF;
      }
      if (inside && y == 27 && x >= 4 && x <= 27) b = g = r = 0xFF;  // base line
      pixels.push_back(b);
      pixels.push_back(g);
      pixels.push_back(r);
      pixels.push_back(a);
    }
  }
  std::vector<uint8_t> image;
  Put32(image, 40);  // BITMAPINFOHEADER
  Put32(image, n);
  Put32(image, 2 * n);  // colour rows and mask rows
  Put16(image, 1);
  Put16(image, 32);
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  Put32(image, 0);
  image.insert(image.end(), pixels.begin(), pixels.end());
  for (int row = 0; row < n; ++row) {  // AND mask: transparent outside the tile
    int y = n - 1 - row;
    uint32_t bits = 0;
    for (int x = 0; x < n; ++x) {
      bool inside = x >= 1 && x <= 30 && y >= 1 && y <= 30;
      if (!inside) bits |= 0x80000000u >> x;
    }
    image.push_back(bits >> 24);
    image.push_back(bits >> 16);
    image.push_back(bits >> 8);
    image.push_back(bits);
  }
  std::vector<uint8_t> file;
  Put16(file, 0);  // ICONDIR
  Put16(file, 1);
  Put16(file, 1);
  file.push_back(n);  // ICONDIRENTRY
  file.push_back(n);
  file.push_back(0);
  file.push_back(0);
  Put16(file, 1);
  Put16(file, 32);
  Put32(file, static_cast<uint32_t>(image.size()));
  Put32(file, 6 + 16);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: rc_writer memory|bus|cpu 32|64 <script.rc> <icon.ico>\n");
    return 2;
  }
  shell::ProgramKind kind;
  if (!std::strcmp(argv[1], "memory"))
    kind = shell::ProgramKind::Memory;
  else if (!std::strcmp(argv[1], "bus"))
    kind = shell::ProgramKind::Bus;
  else if (!std::strcmp(argv[1], "cpu"))
    kind = shell::ProgramKind::Cpu;
  else {
    std::fprintf(stderr, "rc_writer: unknown program kind %s\n", argv[1]);
    return 2;
  }
  int bits = std::atoi(argv[2]) == 64 ? 64 : 32;
  const shell::ProgramResources& res = shell::ResourcesFor(kind, bits);

  FILE* ico = std::fopen(argv[4], "wb");
  if (!ico) {
    std::perror(argv[4]);
    return 1;
  }
  std::vector<uint8_t> icon = IconImage();
  std::fwrite(icon.data(), 1, icon.size(), ico);
  std::fclose(ico);

  FILE* f = std::fopen(argv[3], "w");
  if (!f) {
    std::perror(argv[3]);
    return 1;
  }
  std::string icoPath = argv[4];
  std::string escaped;
  for (char c : icoPath) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  std::fprintf(f, "// Generated from the shell's template tables; do not edit.\n\n");
  std::fprintf(f, "GenericIcon ICON \"%s\"\n\n", escaped.c_str());
  std::fprintf(f, "GenericMenu MENU\nBEGIN\n");
  for (const shell::PopupTemplate& popup : res.menu) {
    std::fprintf(f, "  POPUP %s\n  BEGIN\n", Quoted(popup.text).c_str());
    for (const shell::MenuItemTemplate& item : popup.items)
      std::fprintf(f, "    MENUITEM %s, %d\n", Quoted(item.text).c_str(), item.command);
    std::fprintf(f, "  END\n");
  }
  std::fprintf(f, "END\n\n");
  WriteDialog(f, res.aboutBox);
  for (const DialogTemplate& panel : res.panels) WriteDialog(f, panel);
  std::fclose(f);
  return 0;
}
