#pragma once
// The editable text field as a UI widget: it has a name and a broadcast flag, the layout
// engine can resize it, and every edit action becomes widget events sent to the innermost
// state through the event hub.

#include <string>

#include "lumen/addons/ui/LumInputText.hpp"
#include "lumen/addons/ui/interfaces/ILumUIWidget.hpp"
#include "lumen/addons/ui/interfaces/IResizable.hpp"

namespace lumen {

class LumUIInputText : public LumInputText, public ILumUIWidget, public IResizable {
    RT_CLASS(LumUIInputText)
public:
    static const std::string CHANGE_EVENT, ENTER_EVENT, DELETE_EVENT, INPUT_EVENT, COPY_EVENT, PASTE_EVENT,
        CUT_EVENT;

    LumUIInputText(double x = 0, double y = 0, int32_t width = 150, std::optional<std::string> text = std::nullopt,
                   int32_t size = 8, int32_t textColor = int32_t(0xFF000000),
                   int32_t backgroundColor = int32_t(0xFFFFFFFF), bool embeddedFont = true);
    ~LumUIInputText() override;

    LUM_UI_SIZE_ACCESSORS(LumInputText)

    void resize(double w, double h) override;
    void onChange(const std::string& action) override;

private:
    void send(const std::string& event);
};

}  // namespace lumen
