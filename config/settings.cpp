// The Settings record: defaults, configuration file, colours.
#include "config/settings.h"

#include <cstring>

#include "console/files.h"

Settings Config;

static const char BareConfigName[] = "zelvora.cnf";

void DefaultSettings(Settings& s) {
  s.Standard = ColorPair{15, 0};
  s.Border = ColorPair{0, 15};
  s.Message = ColorPair{0, 15};
  // Only the length and the first three characters: the fourth is not set.
  Assign(s.Form, "wk1");
  s.TextAlign = 'L';
  s.Comma = 'Y';
}

ShortString<ConfigNameMax> ConfigFileName(const volatile uint8_t (&drivePath)[DrivePathSize]) {
  ShortString<ConfigNameMax> name;
  int len = drivePath[0];
  if (len > DrivePathSize - 1) len = DrivePathSize - 1;
  for (int i = DrivePathMarkerLen + 1; i <= len; i++) AppendChar(name, char(drivePath[i]));
  Append(name, BareConfigName);
  return name;
}

void LoadSettings(const volatile uint8_t (&drivePath)[DrivePathSize], Settings& settings) {
  ShortString<ConfigNameMax> name = ConfigFileName(drivePath);
  RecordFile file;
  if (OpenRecordFile(file, AsView(name), SettingsRecordSize) != 0) {
    DefaultSettings(settings);
    return;
  }
  uint8_t record[SettingsRecordSize];
  int got = ReadRecord(file, record);
  CloseRecordFile(file);
  if (got < SettingsRecordSize) {
    DefaultSettings(settings);  // a short file is taken as no file
    return;
  }
  std::memcpy(&settings, record, SettingsRecordSize);
  // A damaged length must not reach past the four characters of Form.
  if (settings.Form.Len > 4) settings.Form.Len = 4;
}

bool SaveSettings(const Settings& settings, const volatile uint8_t (&drivePath)[DrivePathSize],
                  ShortString<ConfigNameMax>& failedName) {
  ShortString<ConfigNameMax> name = ConfigFileName(drivePath);
  RecordFile file;
  if (CreateRecordFile(file, AsView(name), SettingsRecordSize) != 0) {
    failedName = name;
    DeleteFile(BareConfigName);  // a failure here is of no consequence
    if (CreateRecordFile(file, BareConfigName, SettingsRecordSize) != 0) return false;
    Assign(name, BareConfigName);
  }
  uint8_t record[SettingsRecordSize];
  std::memcpy(record, &settings, SettingsRecordSize);
  // A full disk must not end the editor and lose the marks: it is reported
  // like a file that could not be created.
  int err = WriteRecord(file, record);
  CloseRecordFile(file);
  if (err) failedName = name;
  return err == 0;
}

