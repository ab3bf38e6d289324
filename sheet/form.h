// The output forms: chosen once (from the Settings, or an option) and carried
// to the worksheet's name and to its writer.
#pragma once

#include <cstdint>
#include <string_view>

// To add a form: a value here, its row in FormTable, its name for --form and
// -o (app/options.cpp), and its writer, called from ConvertLines.
enum OutputForm : uint8_t { FormWk1, FormWks, FormXlsx, FormCsv };

struct FormRow {
  OutputForm Form;
  const char* Setting;    // Form in the Settings that chooses it, exactly
  const char* Extension;  // of the worksheet's name, without the full stop
  bool Lotus;             // a Lotus worksheet: 16-bit rows, the 40-bit number type
};

// Indexed by OutputForm.
inline constexpr FormRow FormTable[] = {
    {FormWk1, "Wk1", "wk1", true},
    {FormWks, "Wks", "wks", true},
    {FormXlsx, "Xlsx", "xlsx", false},
    {FormCsv, "Csv", "csv", false},
};

// The form a Settings Form chooses: any text that names no other form gives
// the .wk1 form.
inline OutputForm FormOfSetting(std::string_view setting) {
  for (const FormRow& row : FormTable)
    if (row.Form != FormWk1 && setting == row.Setting) return row.Form;
  return FormWk1;
}

inline std::string_view FormExtension(OutputForm form) {
  return FormTable[form].Extension;
}

inline bool IsLotusForm(OutputForm form) {
  return FormTable[form].Lotus;
}
