object FormSetRegimeBO: TFormSetRegimeBO
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsToolWindow
  Caption = 'Значение'
  ClientHeight = 121
  ClientWidth = 297
  Color = clSkyBlue
  Font.Charset = RUSSIAN_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  FormStyle = fsStayOnTop
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object ActiveReg: TAdvOfficeCheckBox
    Left = 12
    Top = 8
    Width = 273
    Height = 20
    TabOrder = 0
    Caption = 'БО в активном режиме'
  end
  object ChkUseOBEH: TAdvOfficeCheckBox
    Left = 12
    Top = 32
    Width = 273
    Height = 20
    TabOrder = 1
    Caption = 'Выдача данных на индикатор ОВЕН СМИ-1'
  end
  object ChkUseCalendar: TAdvOfficeCheckBox
    Left = 12
    Top = 56
    Width = 273
    Height = 20
    TabOrder = 2
    Caption = 'Использовать встроенный календарь'
  end
  object AdvGlowButton1: TAdvGlowButton
    Left = 56
    Top = 88
    Width = 75
    Height = 25
    Caption = 'ОК'
    Default = True
    TabOrder = 3
    OnClick = AdvGlowButton1Click
  end
  object CancelBtn: TAdvGlowButton
    Left = 164
    Top = 88
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Отмена'
    TabOrder = 4
    OnClick = CancelBtnClick
  end
end
