# What a screen reader hears through AT-SPI while the program runs: the windows that become
# active (their role and title) and the alerts that appear (their text), a line each.
import sys

import pyatspi


def evento(e):
    try:
        ruolo = e.source.getRoleName()
        if e.type.startswith('window:activate') or (ruolo == 'alert' and e.type.endswith('showing') and e.detail1):
            print(e.type.split(':')[0], ruolo, e.source.name.strip(), sep='|', flush=True)
    except Exception:  # an object gone meanwhile says nothing
        pass


pyatspi.Registry.registerEventListener(evento, 'window:activate', 'object:state-changed:showing')
pyatspi.Registry.start()
