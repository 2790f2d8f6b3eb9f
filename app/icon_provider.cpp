/*
 * Turns icon names into icons loaded from the embedded icon resource, keeping each one in a cache
 * by name, and maps a row-icon index to its named icon. The resource is registered once, on the
 * first call to Icon.
 */
#include "app/icon_provider.h"

#include <QHash>

#include "app/node_data.h"

// The icons live in a static library, whose resource registration the
// linker would drop unless something calls it.
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

QIcon TIconProvider::Icon(const QString& name) {
  static QHash<QString, QIcon> cache;
  // The comma expression runs the registration as this static is initialised, which happens only
  // on the first call.
  static const bool registered = (InitIconResource(), true);
  (void)registered;
  auto it = cache.find(name);
  // Each name's resource path is built and loaded only on first use; later calls return the cached
  // icon.
  if (it == cache.end()) it = cache.insert(name, QIcon(QStringLiteral(":/icons/%1.svg").arg(name)));
  return *it;
}

QIcon TIconProvider::ListIcon(int index) {
  switch (index) {
    case riId3Both: return Icon(QStringLiteral("row-id3-both"));
    case riId3None: return Icon(QStringLiteral("row-id3-none"));
    case riId3V1: return Icon(QStringLiteral("row-id3-v1"));
    case riId3V2: return Icon(QStringLiteral("row-id3-v2"));
    case riOggTag: return Icon(QStringLiteral("row-ogg-tag"));
    case riOggNoTag: return Icon(QStringLiteral("row-ogg-notag"));
    case riWmaTag: return Icon(QStringLiteral("row-wma-tag"));
    case riWmaNoTag: return Icon(QStringLiteral("row-wma-notag"));
    case riApeTag: return Icon(QStringLiteral("row-ape-tag"));
    case riApeNoTag: return Icon(QStringLiteral("row-ape-notag"));
    case riMp4Tag: return Icon(QStringLiteral("row-mp4-tag"));
    case riMp4NoTag: return Icon(QStringLiteral("row-mp4-notag"));
    case riUnknown: return Icon(QStringLiteral("row-unknown"));
    case riPicture: return Icon(QStringLiteral("picture"));
    case riLyrics: return Icon(QStringLiteral("lyrics"));
    // Any index outside the listed set gives a null icon.
    default: return {};
  }
}
