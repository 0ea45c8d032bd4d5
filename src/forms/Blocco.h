#pragma once

// The lock of the archive ("Blocca", Ctrl+B, and the time of inactivity): every window of
// the archive closes (a dialog as its cancel does, the card window keeping what was typed
// as a draft, as its closing does), the index of the cards and every key are dropped from
// memory (wiped), the copies in the clear of opened attachments go, and the login window
// asks for the password again. Held off while a work is under way.
void BloccaArchivio();
