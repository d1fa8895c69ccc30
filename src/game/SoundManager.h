#pragma once
// The authored set of the game's sound clips, played on the game controller's audio source.

#include <vector>

#include "platform/audio.h"
#include "platform/object.h"

class SoundManager : public engine::Component {
public:
    const engine::FieldTable* BindableFields() const override;

    engine::AudioClip shopOpenSound, orderArrivalSound, customerInSound, customereachedCheckoutSound, buyClickSound,
        addButtonClickSound, tappingSound, cashCountSound, coinsSound, currencySound, deleteSound, throwSound,
        itemClickSound, doorOpenCloseSound, panelOpeningSound, boxPickSound, levelCompleteSound;
    std::vector<engine::AudioClip> userVoice;
};
