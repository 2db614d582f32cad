/*
 * The constructor lays out the icon, the labels and the OK button at fixed positions, with a
 * placeholder in the version label. The real version text goes in at show time: showEvent runs
 * FormShow, which reads Setting.Version, so Setting has to be filled before the dialog is shown.
 * OK closes the dialog as accepted.
 */
#include "forms/Unit2.h"

#include <QIcon>

#include "forms/support/ui_support.h"

TVersionDialog::TVersionDialog(QWidget* parent) : QDialog(parent) {
  SetUpDialog(this, "VersionDialog", QStringLiteral(u"バージョン情報"), 217, 108);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 201, 65);
  SoftIcon = new QLabel(Panel1);
  SoftIcon->setObjectName("SoftIcon");
  SoftIcon->setPixmap(QIcon(":/q_lvx.png").pixmap(32, 32));
  SoftIcon->setGeometry(8, 8, 32, 32);
  SoftNameLabel = new QLabel("Q_LVX", Panel1);
  SoftNameLabel->setObjectName("SoftNameLabel");
  SoftNameLabel->move(64, 8);
  VersionLabel = new QLabel("Ver", Panel1);
  VersionLabel->setObjectName("VersionLabel");
  VersionLabel->move(64, 29);
  CopyRightLabel = new QLabel(QStringLiteral(u"Copyright (c) 2026 Q_LVX project"), Panel1);
  CopyRightLabel->setObjectName("CopyRightLabel");
  CopyRightLabel->move(8, 48);
  OkButton = new QPushButton("OK", this);
  OkButton->setObjectName("OkButton");
  OkButton->setGeometry(72, 80, 75, 25);
  OkButton->setFocus();
  connect(OkButton, &QPushButton::clicked, this, &TVersionDialog::OkButtonClick);
}

void TVersionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TVersionDialog::FormShow() {
  CentreOnParent(this);
  VersionLabel->setText(QStringLiteral(u"ばーぢょん： ") + QString::fromStdString(Setting.Version));
  // No layout manages this label, so it would keep the size it had for "Ver" and cut off the
  // longer text.
  VersionLabel->adjustSize();
}

void TVersionDialog::OkButtonClick() { accept(); }
