#pragma once

class QTranslator;

// The toolkit's own texts (the message box's button, the edit boxes' menu) in the window's
// language, Traditional Chinese, whatever the system's locale. False if the translations are
// not installed.
bool LoadToolkitTranslations(QTranslator& translator);
