#include "signaturestore.h"

QString SignatureStore::PathFor(qint64 counter) const
{
    return QString::number(counter);
}

bool SignatureStore::Exists(qint64) const
{
    return false;
}

std::optional<QImage> SignatureStore::Load(qint64) const
{
    return std::nullopt;
}

bool SignatureStore::Save(qint64, const QImage&) const
{
    return false;
}

void SignatureStore::Remove(qint64) const {}
